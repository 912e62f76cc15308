CREATE TABLE goals(lesson TEXT, minutes REAL);
ALTER TABLE visits ADD COLUMN device TEXT NOT NULL DEFAULT 'phone';
CREATE TABLE t AS SELECT * FROM lesson_totals; DROP TABLE lesson_totals; ALTER TABLE t RENAME TO lesson_totals;
ALTER TABLE practice DROP COLUMN listens;
