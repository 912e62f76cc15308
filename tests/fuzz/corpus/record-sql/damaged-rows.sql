INSERT INTO practice(visit, Appid, InstrumentType, position, seconds, started, plays, listens) VALUES(1, '1ecf1afa-7e10-43bd-a614-bb280d3ed1c7', 'Guitar', 1, 1e12, '2026-12-20T11:00:00', 0, 0);
UPDATE lesson_totals SET seconds = 1e308, listens = -4;
INSERT INTO listens(practice, notesRight, notesWrong, seconds, evenness) VALUES(1, 'x', 9e999, NULL, -1);
