-- KeyRank ranking database.
-- Dates are local calendar days as ISO text (2026-12-08). A date may carry a time of day after
-- it in files written by older tools; every comparison and grouping uses date("date").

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
