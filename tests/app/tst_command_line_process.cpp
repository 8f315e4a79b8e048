#include "Connection.h"
#include "FakeSearchEngine.h"
#include "Statement.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 8);
const QString Program = QStringLiteral(KEYRANK_EXECUTABLE);
const QString RunFixture = QStringLiteral(RUN_FIXTURE_EXECUTABLE);
const QString Domain = u"huadian.cn"_s;
constexpr int Keywords = 12;

struct Exit
{
    int status = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// No display of any kind: what a scheduled run on a server has.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    // The statuses under test are the program's own; leaks are for the in-process tests to find.
    const QString asan = environment.value(u"ASAN_OPTIONS"_s);
    environment.insert(u"ASAN_OPTIONS"_s, (asan.isEmpty() ? QString() : asan + u':') + u"detect_leaks=0"_s);
    return environment;
}

// A process of the program or of the run fixture. Waiting runs the event loop, so the fake
// engines in this process keep answering it.
class Spawned
{
public:
    Spawned(const QString& program, const QStringList& arguments)
        : m_finished(&m_process, &QProcess::finished)
    {
        m_process.setProcessEnvironment(withoutDisplay());
        m_process.start(program, arguments);
    }
    ~Spawned()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess& process() { return m_process; }

    Exit wait(int ms = 60'000)
    {
        if (m_process.state() != QProcess::NotRunning && m_finished.isEmpty())
            m_finished.wait(ms);
        Exit exit;
        exit.crashed = m_process.exitStatus() == QProcess::CrashExit;
        exit.status = m_process.state() == QProcess::NotRunning ? m_process.exitCode() : -1;
        exit.out = QString::fromUtf8(m_process.readAllStandardOutput());
        exit.err = QString::fromUtf8(m_process.readAllStandardError());
        return exit;
    }

private:
    QProcess m_process;
    QSignalSpy m_finished;
};

// A database with a current site without keywords (the real program finds nothing to rank
// there, so it never reaches for an engine) and a site the run fixture ranks against local
// fake engines: keyword i on Google at position i, on Baidu at 13 - i.
struct ProcessFixture
{
    FakeSearchEngine engines;
    TestDatabase db{Today};
    qint64 site = 0;

    ProcessFixture()
    {
        if (!engines.start())
            qFatal("fake engines did not start");
        db.addSite(u"空站"_s, u"empty.example"_s, {}, true);
        QStringList keywords;
        for (int i = 1; i <= Keywords; ++i) {
            keywords.append(keyword(i));
            engines.placeLink(FakeEngine::Google, keyword(i), i, u"http://www.huadian.cn/"_s);
            engines.placeLink(FakeEngine::Baidu, keyword(i), 13 - i, u"http://huadian.cn/shop"_s);
        }
        site = db.addSite(u"花店"_s, Domain, keywords);
    }

    static QString keyword(int i) { return u"词%1"_s.arg(i, 2, 10, QChar(u'0')); }

    // The run fixture on the flower shop, its engines' requests this far apart.
    std::unique_ptr<Spawned> rankShop(int pauseMs, const QStringList& options = {u"--run"_s})
    {
        return std::make_unique<Spawned>(
            RunFixture,
            QStringList{engines.baseUrl(), QString::number(pauseMs), Today.toString(Qt::ISODate)} + options +
                QStringList{u"--site"_s, Domain, u"--data"_s, db.folder()});
    }

    std::unique_ptr<Spawned> program(const QStringList& arguments)
    {
        return std::make_unique<Spawned>(Program, arguments + QStringList{u"--data"_s, db.folder()});
    }

    QString lockPath() const { return db.path() + u".lock"_s; }

    // Each stored position as "google 词03 3", read through a connection of its own as the next
    // start of the program would.
    QSet<QString> storedPositions()
    {
        Connection connection;
        if (!connection.open(db.path()))
            qFatal("the database does not open after the run");
        Statement rows(connection, u"SELECT k.\"key\", o.order_gg, o.order_bd FROM t_order o JOIN t_key k ON "
                                   u"k.ID = o.key_id WHERE o.\"date\" = ?"_s);
        rows.bind({Today});
        QSet<QString> stored;
        while (rows.step()) {
            if (!rows.isNull(1))
                stored.insert(u"google "_s + rows.text(0) + u' ' + rows.text(1));
            if (!rows.isNull(2))
                stored.insert(u"baidu "_s + rows.text(0) + u' ' + rows.text(2));
        }
        return stored;
    }

    static QSet<QString> everyPosition()
    {
        QSet<QString> all;
        for (int i = 1; i <= Keywords; ++i) {
            all.insert(u"google %1 %2"_s.arg(keyword(i)).arg(i));
            all.insert(u"baidu %1 %2"_s.arg(keyword(i)).arg(13 - i));
        }
        return all;
    }

    QString integrity()
    {
        Statement check(db.connection(), u"PRAGMA integrity_check"_s);
        return check.step() ? check.text(0) : db.connection().lastError();
    }

    // "google 词03" for every request the engines received from index on.
    QSet<QString> askedSince(qsizetype index) const
    {
        QSet<QString> asked;
        const QList<FakeSearchEngine::Query> queries = engines.queries();
        for (qsizetype i = index; i < queries.size(); ++i)
            asked.insert((queries[i].engine == FakeEngine::Google ? u"google "_s : u"baidu "_s) +
                         queries[i].keyword);
        return asked;
    }
};

QSet<QString> tasksOf(const QSet<QString>& positions)
{
    QSet<QString> tasks;
    for (const QString& position : positions)
        tasks.insert(position.section(u' ', 0, 1));
    return tasks;
}

} // namespace

// The built program as a process of its own: a run needs no display, says through its exit
// status whether it could start, keeps a second run off its database, and a run killed halfway
// leaves the file whole for the next one to complete the day.
class TestCommandLineProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void worksWithoutADisplay_data();
    void worksWithoutADisplay();
    void missingDatabaseInTheWindowsWords();
    void secondRunIsRefusedUntilTheFirstIsKilled();
    void killedRunLeavesTheFileWholeAndRetryCompletesTheDay();
    void terminatedRunStopsCleanly();
};

void TestCommandLineProcess::worksWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("currentSite");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("help") << QStringList{u"--help"_s} << true << 0 << u"--retry-failed"_s << QString();
    QTest::newRow("nothing to rank") << QStringList{u"--run"_s} << true << 0 << u"没有关键词"_s << QString();
    QTest::newRow("schedule") << QStringList{u"--print-schedule"_s, u"07:30"_s} << true << 0
                              << u"30 7,8 * * * "_s + Program + u" --retry-failed --data "_s << QString();
    QTest::newRow("no current site") << QStringList{u"--run"_s} << false << 2 << QString()
                                     << u"还没有选择当前网站"_s;
    QTest::newRow("no such site") << QStringList{u"--run"_s, u"--site"_s, u"nowhere.cn"_s} << true << 2
                                  << QString() << u"没有域名为 nowhere.cn 的网站。"_s;
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << true << 2 << QString()
                                    << u"未知的选项：--frobnicate"_s;
}

void TestCommandLineProcess::worksWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, currentSite);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    ProcessFixture f;
    if (!currentSite)
        f.db.exec(u"UPDATE t_site SET focus = 0"_s);
    const Exit exit = f.program(arguments)->wait();
    QVERIFY2(!exit.crashed, qPrintable(exit.err));
    QCOMPARE(exit.status, status);
    QVERIFY2(exit.out.contains(out), qPrintable(exit.out));
    QVERIFY2(exit.err.contains(err), qPrintable(exit.err));
    QVERIFY(f.engines.queries().isEmpty());
}

void TestCommandLineProcess::missingDatabaseInTheWindowsWords()
{
    QTemporaryDir empty;
    const Exit exit = Spawned(Program, {u"--run"_s, u"--data"_s, empty.path()}).wait();
    QCOMPARE(exit.status, 2);
    QVERIFY2(exit.err.contains(u"数据库文件没有找到,请检查。"_s), qPrintable(exit.err));
    // Not even a lock file is made where there is no database.
    QVERIFY(QDir(empty.path()).isEmpty());
}

void TestCommandLineProcess::secondRunIsRefusedUntilTheFirstIsKilled()
{
    ProcessFixture f;
    const std::unique_ptr<Spawned> first = f.rankShop(300);
    QTRY_VERIFY_WITH_TIMEOUT(f.db.count(u"t_order"_s) >= 1, 20'000);

    const Exit refused = f.program({u"--run"_s})->wait();
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains(u"另一个排名统计正在使用这个数据库"_s), qPrintable(refused.err));
    QVERIFY2(refused.err.contains(u"keyrank_run_fixture"_s), qPrintable(refused.err));

    first->process().kill();
    QVERIFY(first->wait().crashed);
    QVERIFY(QFile::exists(f.lockPath())); // left behind by the killed run...

    const Exit next = f.program({u"--run"_s})->wait();
    QCOMPARE(next.status, 0); // ...and taken over by the next one
    QVERIFY2(next.out.contains(u"没有关键词"_s), qPrintable(next.out + next.err));
    QVERIFY(!QFile::exists(f.lockPath()));
}

void TestCommandLineProcess::killedRunLeavesTheFileWholeAndRetryCompletesTheDay()
{
    ProcessFixture f;
    const std::unique_ptr<Spawned> run = f.rankShop(150);
    QTRY_VERIFY_WITH_TIMEOUT(f.db.count(u"t_order"_s) >= 4, 20'000);
    run->process().kill();
    QVERIFY(run->wait().crashed);

    QCOMPARE(f.integrity(), u"ok"_s);
    const QSet<QString> kept = f.storedPositions();
    // Every position stored before the kill is whole and right; the rest are simply missing.
    QVERIFY2(kept.size() >= 4 && kept.size() < 2 * Keywords, qPrintable(QString::number(kept.size())));
    QVERIFY(ProcessFixture::everyPosition().contains(kept));

    const qsizetype asked = f.engines.queries().size();
    const Exit retry = f.rankShop(20, {u"--retry-failed"_s})->wait();
    QCOMPARE(retry.status, 0);
    QVERIFY2(retry.out.contains(
                 u"合计：%1 项，已记录排名 %1 项，没有记录 0 项。"_s.arg(2 * Keywords - kept.size())),
             qPrintable(retry.out));
    QCOMPARE(f.storedPositions(), ProcessFixture::everyPosition());
    QCOMPARE(f.db.count(u"t_order"_s), Keywords);
    // Only what the killed run had not stored was asked again.
    QVERIFY(!f.askedSince(asked).intersects(tasksOf(kept)));
    QCOMPARE(f.integrity(), u"ok"_s);
}

void TestCommandLineProcess::terminatedRunStopsCleanly()
{
    ProcessFixture f;
    const std::unique_ptr<Spawned> run = f.rankShop(300);
    QTRY_VERIFY_WITH_TIMEOUT(f.db.count(u"t_order"_s) >= 2, 20'000);
    run->process().terminate(); // as Ctrl+C or "systemctl stop" asks

    const Exit exit = run->wait();
    QVERIFY(!exit.crashed);
    QCOMPARE(exit.status, 3);
    QVERIFY2(exit.err.contains(u"收到停止信号"_s), qPrintable(exit.err));
    QVERIFY2(exit.out.contains(u"统计被停止。"_s), qPrintable(exit.out));
    QVERIFY(!QFile::exists(f.lockPath()));
    QCOMPARE(f.integrity(), u"ok"_s);
    QVERIFY(ProcessFixture::everyPosition().contains(f.storedPositions()));
}

QTEST_GUILESS_MAIN(TestCommandLineProcess)
#include "tst_command_line_process.moc"
