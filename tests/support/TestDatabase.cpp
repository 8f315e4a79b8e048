#include "TestDatabase.h"

#include "SchemaFile.h"
#include "Statement.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Fails the running test; the helpers that call it return at once with an empty result.
void failTest(const QString& message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// A file as the first versions of the program made it, kept here as it was: what the program's
// own schema became since must not change what old files look like.
const char* const Version0Schema = R"(
CREATE TABLE t_site (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    site_name   TEXT    NOT NULL DEFAULT '',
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
CREATE UNIQUE INDEX ux_order_key_day ON t_order(key_id, date("date"));
)";

// The reason the file could not be made, or nothing.
QString createVersion0File(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return reason;
    }
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, Version0Schema, nullptr, nullptr, &message) == SQLITE_OK;
    const QString reason = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    sqlite3_close(db);
    return ok ? QString() : reason;
}

} // namespace

TestDatabase::TestDatabase() : TestDatabase(Options{}) {}

TestDatabase::TestDatabase(QDate today) : TestDatabase(Options{.today = today}) {}

TestDatabase::TestDatabase(Options options) : m_clock(options.today)
{
    m_error = createAndOpen(options.subfolder, options.schemaVersion);
    if (!m_error.isEmpty())
        failTest(u"test database not ready: "_s + m_error);
    m_database = std::make_unique<RankDatabase>(m_connection, m_currentSite, m_clock);
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::createAndOpen(const QString& subfolder, int schemaVersion)
{
    if (!m_dir.isValid())
        return u"no temporary folder: %1"_s.arg(m_dir.errorString());
    QDir folder(m_dir.path());
    if (!subfolder.isEmpty() && !(folder.mkpath(subfolder) && folder.cd(subfolder)))
        return u"cannot make the folder %1"_s.arg(subfolder);
    m_path = folder.filePath(u"data.mdb"_s);
    QString error;
    if (schemaVersion == 0)
        error = createVersion0File(m_path);
    else if (schemaVersion != SchemaFile::CurrentVersion)
        error = u"no test file of schema version %1"_s.arg(schemaVersion);
    else if (!SchemaFile::createDatabase(m_path, &error) && error.isEmpty())
        error = u"the schema could not be written"_s;
    if (!error.isEmpty())
        return u"cannot create %1: %2"_s.arg(m_path, error);
    if (!m_connection.open(m_path))
        return u"cannot open %1: %2"_s.arg(m_path, m_connection.lastError());
    return {};
}

QString TestDatabase::folder() const
{
    return QFileInfo(m_path).absolutePath();
}

bool TestDatabase::exec(const QString& sql, const QVariantList& params)
{
    if (m_connection.execute(sql, params))
        return true;
    failTest(u"test SQL failed: %1: %2"_s.arg(sql, m_connection.lastError()));
    return false;
}

qint64 TestDatabase::scalar(const QString& sql, const QVariantList& params)
{
    Statement statement(m_connection, sql);
    statement.bind(params);
    return statement.step() ? statement.int64(0) : -1;
}

QStringList TestDatabase::texts(const QString& sql, const QVariantList& params)
{
    Statement statement(m_connection, sql);
    statement.bind(params);
    QStringList result;
    while (statement.step())
        result.append(statement.text(0));
    return result;
}

qint64 TestDatabase::count(const QString& table)
{
    return scalar(u"SELECT count(*) FROM %1"_s.arg(table));
}

qint64 TestDatabase::addSite(const QString& name, const QString& domain, const QStringList& keywords,
                             bool focused)
{
    // One transaction: the site comes with all its keywords or not at all, and a long keyword
    // list is not one disk sync per row.
    if (!exec(u"BEGIN"_s))
        return 0;
    qint64 siteId = 0;
    if (exec(u"INSERT INTO t_site(site_name, site_domain, focus) VALUES(?, ?, ?)"_s,
             {name, domain, focused ? 1 : 0})) {
        siteId = m_connection.lastInsertId();
        for (const QString& keyword : keywords) {
            if (!addKeyword(siteId, keyword)) {
                siteId = 0;
                break;
            }
        }
    }
    if (siteId == 0 || !exec(u"COMMIT"_s)) {
        m_connection.execute(u"ROLLBACK"_s);
        return 0;
    }
    return siteId;
}

qint64 TestDatabase::addKeyword(qint64 siteId, const QString& keyword, qint64 id)
{
    if (!exec(u"INSERT INTO t_key(ID, site_id, \"key\") VALUES(?, ?, ?)"_s,
              {id ? QVariant(id) : QVariant(), siteId, keyword}))
        return 0;
    return m_connection.lastInsertId();
}

qint64 TestDatabase::keywordId(qint64 siteId, const QString& keyword)
{
    return scalar(u"SELECT ID FROM t_key WHERE site_id=? AND \"key\"=?"_s, {siteId, keyword});
}

void TestDatabase::addRecord(qint64 keywordId, const QVariant& date, const QVariant& google,
                             const QVariant& baidu)
{
    exec(u"INSERT INTO t_order(key_id, \"date\", order_gg, order_bd) VALUES(?, ?, ?, ?)"_s,
         {keywordId, date, google, baidu});
}

void TestDatabase::addDay(qint64 keywordId, QDate day, const QVariant& google, const QVariant& baidu)
{
    addRecord(keywordId, day, google, baidu);
    for (const auto& [engine, position] : {std::pair{u"google"_s, google}, std::pair{u"baidu"_s, baidu}}) {
        if (position.isNull())
            continue;
        if (position.toString() == u"100+")
            addRank(keywordId, day, engine, u"not-found"_s);
        else
            addRank(keywordId, day, engine, u"found"_s, position.toInt());
    }
}

void TestDatabase::addRank(qint64 keywordId, const QVariant& day, const QString& engine,
                           const QString& outcome, const QVariant& position, const QString& url,
                           const QString& detail, const QString& checkedAt)
{
    const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    exec(u"INSERT INTO t_rank(key_id, \"date\", engine, outcome, position, url, detail, checked_at) "
         u"VALUES(?, ?, ?, ?, ?, ?, ?, ?)"_s,
         {keywordId, day, engine, outcome, position, orNull(url), orNull(detail), orNull(checkedAt)});
}

bool TestDatabase::makeCurrent(qint64 siteId)
{
    if (!exec(u"UPDATE t_site SET focus = (ID = ?)"_s, {siteId}))
        return false;
    if (m_database->LoadCurrentSite())
        return true;
    failTest(u"cannot load site %1 as the current one"_s.arg(siteId));
    return false;
}

KeywordList TestDatabase::addCurrentSite(const QString& name, const QString& domain,
                                         const QStringList& keywords)
{
    const qint64 siteId = addSite(name, domain, keywords);
    if (siteId == 0 || !makeCurrent(siteId))
        return {};
    return m_currentSite.keywords;
}

void TestDatabase::failWrites(const QString& when, const QString& table)
{
    exec(u"CREATE TRIGGER fail_%1_%2 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"_s.arg(
        when, table));
}
