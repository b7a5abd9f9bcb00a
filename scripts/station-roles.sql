-- The roles of a station's session archive on its PostgreSQL server (docs/station-roles.md).
--
--   psql -v ON_ERROR_STOP=1 "postgresql://OWNER@HOST/DATABASE" -f scripts/station-roles.sql
--
-- Run it as the owner of the database, after the program has made its tables there, and
-- again after a program version that adds tables. It may be run any number of times.
--
-- vexo_logger   stores sessions and their samples, and updates the sessions it stored
--               itself; it never deletes them, and never changes a stored sample. It
--               keeps the seals and the edit history of the sessions it ends.
-- vexo_browser  reads the sessions and their samples, nothing else.
-- Neither can rewrite samples. Desks log in with roles of their own, members of one of
-- these two; the database's owner is the administrator's and no desk uses it.

\set ON_ERROR_STOP 1

BEGIN;

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vexo_logger') THEN
        CREATE ROLE vexo_logger NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vexo_browser') THEN
        CREATE ROLE vexo_browser NOLOGIN;
    END IF;
END
$$;

-- Only what is granted below; nothing through PUBLIC.
REVOKE ALL ON kst_schema_version, kst_sessions, kst_loudness_levels FROM PUBLIC, vexo_logger, vexo_browser;
GRANT USAGE ON SCHEMA public TO vexo_logger, vexo_browser;

GRANT SELECT ON kst_schema_version, kst_sessions, kst_loudness_levels TO vexo_logger, vexo_browser;

-- A logger stores sessions and samples. Of a session it may change what logging and the
-- operator's edit change, never its report id (which ties its samples to it) nor who
-- stored it.
GRANT INSERT ON kst_sessions, kst_loudness_levels TO vexo_logger;
GRANT UPDATE (iVersion, dtDateTime, sInstrument, sTitle, sNo, sOperator, sFormat, sNotes, sTimeCodeStart,
              sTimeCodeEnd, iLoudnessPeakMode, iLoudnessCaptureMode, iLoudnessScaleMode, iLoudnessReferenceMode,
              iLoudnessSlidingWindow, fLoudnessGateLevel, iLoudnessGateMode, fLoudnessReferenceLevel,
              fLoudnessPeakLevel, iLoudnessFilter)
    ON kst_sessions TO vexo_logger;

-- Its own sessions only: the ones stored under its login (sLoggerRole, which the table
-- fills with the login's name). The owner is not bound by these policies.
ALTER TABLE kst_sessions ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS kst_sessions_read ON kst_sessions;
DROP POLICY IF EXISTS kst_sessions_store ON kst_sessions;
DROP POLICY IF EXISTS kst_sessions_update_own ON kst_sessions;
CREATE POLICY kst_sessions_read ON kst_sessions FOR SELECT TO vexo_logger, vexo_browser USING (true);
CREATE POLICY kst_sessions_store ON kst_sessions FOR INSERT TO vexo_logger WITH CHECK (sLoggerRole = current_user);
CREATE POLICY kst_sessions_update_own ON kst_sessions FOR UPDATE TO vexo_logger
    USING (sLoggerRole = current_user) WITH CHECK (sLoggerRole = current_user);

-- The seals and the edit history: a logger seals the sessions it ends and records the
-- edits made to them (a seal made again replaces its row and starts its history anew).
-- What it writes there is checked against the samples and signed with the station's key,
-- so a changed seal shows when the session is verified.
REVOKE ALL ON kst_session_seals, kst_seal_signatures, kst_session_edits FROM PUBLIC, vexo_logger, vexo_browser;
GRANT SELECT ON kst_session_seals, kst_seal_signatures, kst_session_edits TO vexo_logger, vexo_browser;
GRANT INSERT, UPDATE, DELETE ON kst_session_seals, kst_seal_signatures, kst_session_edits TO vexo_logger;

COMMIT;
