-- The roles of a station's session archive on its PostgreSQL server (docs/station-roles.md).
--
--   psql -v ON_ERROR_STOP=1 "postgresql://OWNER@HOST/DATABASE" -f scripts/station-roles.sql
--
-- Run it as the owner of the database, after the program has made its tables there, and
-- again after a program version that adds tables. It may be run any number of times.
-- The owner needs CREATEROLE to make the two roles below (ALTER ROLE owner CREATEROLE, as
-- a superuser), and to make the desks' logins in them; once they exist it no longer does.
--
-- vexo_logger   stores sessions and their samples, and updates the sessions it stored
--               itself; it never deletes them, and never changes a stored sample. It
--               keeps the seals and the edit history of its own sessions, and of no
--               other login's.
--               Its samples go only into the sessions it stored itself.
-- vexo_browser  reads the sessions and their samples, nothing else.
-- Neither can rewrite samples. Desks log in with roles of their own, members of one of
-- these two; the database's owner is the administrator's and no desk uses it.

\set ON_ERROR_STOP 1

BEGIN;

DO $$
BEGIN
    IF (NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vexo_logger')
        OR NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vexo_browser'))
       AND NOT EXISTS (SELECT FROM pg_roles WHERE rolname = current_user AND (rolcreaterole OR rolsuper)) THEN
        RAISE EXCEPTION 'The roles vexo_logger and vexo_browser do not exist yet, and "%" may not create roles.',
            current_user
            USING HINT = format('As a superuser: ALTER ROLE %I CREATEROLE; then run this script again.', current_user);
    END IF;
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

-- A logger's samples belong to its own sessions: the session of the sample's report id
-- (which the layout requires to be stored) was stored under its login. Like the seals'
-- policies below, this one names kst_sessions itself.
ALTER TABLE kst_loudness_levels ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS kst_loudness_levels_read ON kst_loudness_levels;
DROP POLICY IF EXISTS kst_loudness_levels_store_own ON kst_loudness_levels;
CREATE POLICY kst_loudness_levels_read ON kst_loudness_levels FOR SELECT TO vexo_logger, vexo_browser USING (true);
CREATE POLICY kst_loudness_levels_store_own ON kst_loudness_levels FOR INSERT TO vexo_logger
    WITH CHECK (EXISTS (SELECT FROM kst_sessions s
                        WHERE s.sReportId = kst_loudness_levels.sReportId AND s.sLoggerRole = current_user));

-- The seals and the edit history of its own sessions: a logger seals the sessions it
-- ends, finishes after a crash or seals later, and records the operator's edits of them.
-- The program never removes a seal; a session sealed anew starts its edit history anew,
-- the one removal it makes. What a logger writes here is checked against the samples
-- and signed with the station's key, so a seal changed by hand shows when the session
-- is verified; these rules keep it from writing for sessions that are not its own.
REVOKE ALL ON kst_session_seals, kst_seal_signatures, kst_session_edits FROM PUBLIC, vexo_logger, vexo_browser;
GRANT SELECT ON kst_session_seals, kst_seal_signatures, kst_session_edits TO vexo_logger, vexo_browser;
GRANT INSERT ON kst_session_seals, kst_seal_signatures, kst_session_edits TO vexo_logger;
GRANT UPDATE (sAlgorithm, iSamples, sChainHead, sSealedAt, sHost, bAfterInterruption, bFieldMarks, bChainMarks)
    ON kst_session_seals TO vexo_logger;
GRANT UPDATE (iEdits, sEditHead, sPublicKey, sSignature) ON kst_seal_signatures TO vexo_logger;
GRANT UPDATE (sLink) ON kst_session_edits TO vexo_logger;
GRANT DELETE ON kst_session_edits TO vexo_logger;

-- A logger's own seal rows are those of the sessions stored under its login. Each policy
-- names kst_sessions itself rather than through a function, so the table is bound when
-- the policy is made and no table a login makes later (a temporary one) can stand in.
ALTER TABLE kst_session_seals ENABLE ROW LEVEL SECURITY;
ALTER TABLE kst_seal_signatures ENABLE ROW LEVEL SECURITY;
ALTER TABLE kst_session_edits ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS kst_session_seals_read ON kst_session_seals;
DROP POLICY IF EXISTS kst_session_seals_store_own ON kst_session_seals;
DROP POLICY IF EXISTS kst_session_seals_update_own ON kst_session_seals;
DROP POLICY IF EXISTS kst_seal_signatures_read ON kst_seal_signatures;
DROP POLICY IF EXISTS kst_seal_signatures_store_own ON kst_seal_signatures;
DROP POLICY IF EXISTS kst_seal_signatures_update_own ON kst_seal_signatures;
DROP POLICY IF EXISTS kst_session_edits_read ON kst_session_edits;
DROP POLICY IF EXISTS kst_session_edits_store_own ON kst_session_edits;
DROP POLICY IF EXISTS kst_session_edits_update_own ON kst_session_edits;
DROP POLICY IF EXISTS kst_session_edits_forget_own ON kst_session_edits;
CREATE POLICY kst_session_seals_read ON kst_session_seals FOR SELECT TO vexo_logger, vexo_browser USING (true);
CREATE POLICY kst_session_seals_store_own ON kst_session_seals FOR INSERT TO vexo_logger
    WITH CHECK (EXISTS (SELECT FROM kst_sessions s
                        WHERE s.sReportId = kst_session_seals.sReportId AND s.sLoggerRole = current_user));
CREATE POLICY kst_session_seals_update_own ON kst_session_seals FOR UPDATE TO vexo_logger
    USING (EXISTS (SELECT FROM kst_sessions s
                   WHERE s.sReportId = kst_session_seals.sReportId AND s.sLoggerRole = current_user))
    WITH CHECK (EXISTS (SELECT FROM kst_sessions s
                        WHERE s.sReportId = kst_session_seals.sReportId AND s.sLoggerRole = current_user));
CREATE POLICY kst_seal_signatures_read ON kst_seal_signatures FOR SELECT TO vexo_logger, vexo_browser USING (true);
CREATE POLICY kst_seal_signatures_store_own ON kst_seal_signatures FOR INSERT TO vexo_logger
    WITH CHECK (EXISTS (SELECT FROM kst_sessions s
                        WHERE s.sReportId = kst_seal_signatures.sReportId AND s.sLoggerRole = current_user));
CREATE POLICY kst_seal_signatures_update_own ON kst_seal_signatures FOR UPDATE TO vexo_logger
    USING (EXISTS (SELECT FROM kst_sessions s
                   WHERE s.sReportId = kst_seal_signatures.sReportId AND s.sLoggerRole = current_user))
    WITH CHECK (EXISTS (SELECT FROM kst_sessions s
                        WHERE s.sReportId = kst_seal_signatures.sReportId AND s.sLoggerRole = current_user));
CREATE POLICY kst_session_edits_read ON kst_session_edits FOR SELECT TO vexo_logger, vexo_browser USING (true);
CREATE POLICY kst_session_edits_store_own ON kst_session_edits FOR INSERT TO vexo_logger
    WITH CHECK (EXISTS (SELECT FROM kst_sessions s
                        WHERE s.sReportId = kst_session_edits.sReportId AND s.sLoggerRole = current_user));
CREATE POLICY kst_session_edits_update_own ON kst_session_edits FOR UPDATE TO vexo_logger
    USING (EXISTS (SELECT FROM kst_sessions s
                   WHERE s.sReportId = kst_session_edits.sReportId AND s.sLoggerRole = current_user))
    WITH CHECK (EXISTS (SELECT FROM kst_sessions s
                        WHERE s.sReportId = kst_session_edits.sReportId AND s.sLoggerRole = current_user));
CREATE POLICY kst_session_edits_forget_own ON kst_session_edits FOR DELETE TO vexo_logger
    USING (EXISTS (SELECT FROM kst_sessions s
                   WHERE s.sReportId = kst_session_edits.sReportId AND s.sLoggerRole = current_user));

COMMIT;
