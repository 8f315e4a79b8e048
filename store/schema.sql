-- KeyRank ranking database.
-- Dates are local calendar days as ISO text (2026-12-08). A date may carry a time of day after
-- it in files written by older tools; every comparison and grouping uses date("date").
--
-- The file records its schema version in PRAGMA user_version; the first versions of the program
-- had the three tables below and version 0. Each part marked "-- Schema version N" is also the
-- upgrade of a version N-1 file (SchemaUpgrade runs it in one transaction) and ends by setting
-- user_version to N. A new file gets every part at once.

CREATE TABLE t_site (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    site_name   TEXT    NOT NULL DEFAULT '',
    -- Domains and keywords compare without regard to letter case when looking for duplicates.
    site_domain TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    focus       INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE t_key (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    site_id INTEGER NOT NULL,
    "key"   TEXT    NOT NULL DEFAULT '' COLLATE NOCASE
);

CREATE INDEX ix_key_site ON t_key(site_id);

CREATE TABLE t_order (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    key_id   INTEGER NOT NULL,
    "date"   TEXT    NOT NULL DEFAULT (date('now', 'localtime')),
    order_gg TEXT,
    order_bd TEXT
);

-- One record per keyword per calendar day, whoever writes the file.
CREATE UNIQUE INDEX ux_order_key_day ON t_order(key_id, date("date"));

-- Schema version 1 -------------------------------------------------------------------------------
-- What every check of a keyword on one engine gave on one day: one record per keyword, day and
-- engine. t_order above is still written, for the tools that read it; this table holds what it
-- cannot: the engines beyond Google and Baidu, the ranking URL, and the checks that failed.
--
--   "date"      the calendar day, always ISO "2026-12-08" here (no time of day), so that day
--               ranges compare as text and walk an index.
--   engine      the engine's key: 'google', 'baidu', and the keys of engines added later.
--   outcome     one of a closed list:
--                 'found'         the site is on the result pages; position holds its place, from
--                                 1 (0 only in records taken over from t_order, as stored there)
--                 'not-found'     every page that was read came and went without the site
--                 'blocked'       the engine answered with a captcha, rate limit or consent wall
--                                 instead of results; detail says which
--                 'unparseable'   the page was none of these: its layout is not understood
--                 'network-error' the engine could not be reached or the answer did not arrive
--                 'failed'        any other reason the check ended without a position; detail says
--               A failed check is stored so it can be retried and shown, but it never replaces a
--               'found' or 'not-found' of the same day.
--   position    set exactly when the outcome is 'found'.
--   url         the ranking address when found.
--   detail      the block kind or the reason of a failure.
--   checked_at  when the check finished, ISO date and time; unknown for records from t_order.
--   pages       how many result pages were read; unknown for records from t_order.
CREATE TABLE t_rank (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    key_id     INTEGER NOT NULL,
    "date"     TEXT    NOT NULL CHECK ("date" GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    engine     TEXT    NOT NULL,
    position   INTEGER,
    outcome    TEXT    NOT NULL CHECK (outcome IN ('found', 'not-found', 'blocked', 'unparseable',
                                                   'network-error', 'failed')),
    url        TEXT,
    detail     TEXT,
    checked_at TEXT,
    pages      INTEGER,
    CHECK ((outcome = 'found') = (position IS NOT NULL))
);

-- One record per keyword, day and engine; also serves every look-up of one keyword.
CREATE UNIQUE INDEX ux_rank_key_day_engine ON t_rank(key_id, "date", engine);

-- The history grid pages through one site's records newest day first:
--     ... FROM t_rank INDEXED BY ix_rank_day WHERE key_id IN (<the site's keywords>)
--         AND "date" < ? ORDER BY "date" DESC
-- This index walks the days backwards from the cursor and tests key_id inside the index, so a
-- page costs the records of its days only, with no sort. Left to itself SQLite prefers the
-- unique index above for key_id IN (...), which reads the site's whole history and sorts it
-- for every page; hence INDEXED BY.
CREATE INDEX ix_rank_day ON t_rank("date", key_id);

-- The program's settings, one value per name, e.g. 'engine.google.profile' (which profile asks
-- Google), 'engine.baidu.proxy' (the proxy in front of Baidu), 'profile.<id>.apiKey'.
CREATE TABLE t_setting (
    name  TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- The engines a site is ranked on, in the order its columns show. A site without rows here is
-- ranked on the program's default engines.
CREATE TABLE t_site_engine (
    site_id  INTEGER NOT NULL,
    engine   TEXT    NOT NULL,
    ordinal  INTEGER NOT NULL,
    PRIMARY KEY (site_id, engine)
);

PRAGMA user_version = 1;
