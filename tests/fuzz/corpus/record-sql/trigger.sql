CREATE TRIGGER frozen BEFORE INSERT ON practice BEGIN SELECT RAISE(ABORT, 'frozen'); END;
DROP INDEX practice_started; CREATE VIEW weekly AS SELECT * FROM practice;
