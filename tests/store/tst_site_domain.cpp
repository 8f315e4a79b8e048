/*
 * Data-driven Qt tests for normalizeDomainEntry, the function that turns what a user types into a
 * stored site domain. Each accepted row pairs typed text with the exact domain it must become. The
 * accepted test also feeds that result back in, so a stored value must survive a second pass
 * unchanged. Each refused row pairs bad text with the Problem it must report, and the refused test
 * also requires that no domain is kept.
 */
#include "SiteDomain.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Problem = DomainEntry::Problem;

// Registering the enum lets Problem be a QTest column type and lets QFETCH and QCOMPARE handle it.
Q_DECLARE_METATYPE(DomainEntry::Problem)

class TestSiteDomain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void TestSiteDomain::accepted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("domain");

    QTest::newRow("as it should be") << u"example.com"_s << u"example.com"_s;
    QTest::newRow("a whole address") << u"https://www.Test-Site.com/index.html"_s << u"www.test-site.com"_s;
    QTest::newRow("spaces around, capitals") << u"  Example.COM  "_s << u"example.com"_s;
    QTest::newRow("scheme in capitals, trailing slash") << u"HTTP://example.com/"_s << u"example.com"_s;
    // With no scheme before the slashes, the host still starts after them, and the path "/a" is
    // kept.
    QTest::newRow("scheme-relative") << u"//example.com/a"_s << u"example.com/a"_s;
    // The port is dropped but the path after it stays, so "example.com:8080/x" becomes
    // "example.com/x".
    QTest::newRow("port") << u"example.com:8080/x"_s << u"example.com/x"_s;
    QTest::newRow("trailing dot") << u"example.com."_s << u"example.com"_s;
    // What a Chinese input method types.
    QTest::newRow("full-width letters") << u"ｗｗｗ．ＥＸＡＭＰＬＥ．ｃｏｍ"_s << u"www.example.com"_s;
    QTest::newRow("ideographic full stop") << u"www.example。com"_s << u"www.example.com"_s;
    QTest::newRow("full-width colon") << u"http：//example.com"_s << u"example.com"_s;
    QTest::newRow("subdomain, underscore") << u"my_shop.example.com"_s << u"my_shop.example.com"_s;
    QTest::newRow("path kept, as typed") << u"example.com/Blog/"_s << u"example.com/Blog"_s;
    // The query, the fragment and the last segment that names a page are all cut, leaving only the
    // folder.
    QTest::newRow("page file dropped") << u"example.com/blog/list.php?id=1#top"_s << u"example.com/blog"_s;
    QTest::newRow("page file at the root") << u"http://example.com/default.ASPX"_s << u"example.com"_s;
    // The expected value shows that a dot in the last segment does not by itself make that segment
    // a page.
    QTest::newRow("a dot in a folder name is no page") << u"example.com/v1.2"_s << u"example.com/v1.2"_s;
    QTest::newRow("backslash read as slash") << u"example.com\\blog\\"_s << u"example.com/blog"_s;
    QTest::newRow("international host") << u"例子.中国"_s << u"例子.中国"_s;
    // Punycode is turned back into Unicode, so both spellings of the host store the same text.
    QTest::newRow("its ASCII form") << u"xn--fsqu00a.xn--fiqs8s"_s << u"例子.中国"_s;
    QTest::newRow("ideographic full stop") << u"例子。中国/博客"_s << u"例子.中国/博客"_s;
    QTest::newRow("international, capital letters") << u"http://BÜCHER.de"_s << u"bücher.de"_s;
    // localhost is accepted even though the single name "example" is refused for having no dot.
    QTest::newRow("localhost") << u"localhost:8080"_s << u"localhost"_s;
    QTest::newRow("address by number") << u"192.168.0.10"_s << u"192.168.0.10"_s;
}

void TestSiteDomain::accepted()
{
    QFETCH(QString, typed);
    QFETCH(QString, domain);
    const DomainEntry entry = normalizeDomainEntry(typed);
    // On failure, the message shows the Problem as its integer value.
    QVERIFY2(entry.ok, qPrintable(QString::number(int(entry.problem))));
    QCOMPARE(entry.domain, domain);
    QCOMPARE(entry.problem, Problem::None);
    // What is stored reads back the same.
    QCOMPARE(normalizeDomainEntry(entry.domain).domain, domain);
}

void TestSiteDomain::refused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Problem>("problem");

    // A null QString is treated the same as blank text.
    QTest::newRow("nothing") << QString() << Problem::Empty;
    QTest::newRow("spaces") << u"   "_s << Problem::Empty;
    QTest::newRow("only a scheme") << u"http://"_s << Problem::Empty;
    QTest::newRow("chinese word") << u"测试"_s << Problem::NoDot;
    QTest::newRow("single name") << u"example"_s << Problem::NoDot;
    QTest::newRow("space inside") << u"a b.com"_s << Problem::Whitespace;
    QTest::newRow("ideographic space inside") << u"例子\u3000.com"_s << Problem::Whitespace;
    QTest::newRow("two dots") << u"a..b"_s << Problem::EmptyLabel;
    QTest::newRow("dot first") << u".a.com"_s << Problem::EmptyLabel;
    QTest::newRow("ftp") << u"ftp://example.com"_s << Problem::NotWebAddress;
    QTest::newRow("mail address") << u"mailto:me@example.com"_s << Problem::NotWebAddress;
    QTest::newRow("user") << u"user@example.com"_s << Problem::UserInfo;
    QTest::newRow("user and password") << u"https://user:pw@example.com"_s << Problem::UserInfo;
    // Text before "@" counts as user info even inside a host-looking string, so the input is
    // refused instead of keeping either host.
    QTest::newRow("another host behind @") << u"http://example.com@evil.com/"_s << Problem::UserInfo;
    QTest::newRow("punctuation") << u"exa!mple.com"_s << Problem::BadCharacter;
    // Square brackets count as bad characters, so an IPv6 literal is refused.
    QTest::newRow("IPv6") << u"[::1]"_s << Problem::BadCharacter;
    QTest::newRow("hyphen first") << u"-shop.example.com"_s << Problem::BadHyphen;
    QTest::newRow("hyphen last") << u"shop-.example.com"_s << Problem::BadHyphen;
    // A 64-letter label is one letter past the 63 that DNS allows for a single label.
    QTest::newRow("name part too long") << QString(64, u'a') + u".com"_s << Problem::TooLong;
    // Each label is 60 letters, within the label limit, but five of them with dots plus "com" make
    // 308 characters, past the 253-character limit for a whole DNS name.
    QTest::newRow("host too long") << QString(QString(60, u'a') + u'.').repeated(5) + u"com"_s
                                   << Problem::TooLong;
    QTest::newRow("port no number") << u"example.com:http"_s << Problem::BadPort;
    // 99999 is above 65535, the largest TCP port.
    QTest::newRow("port too big") << u"example.com:99999"_s << Problem::BadPort;
}

void TestSiteDomain::refused()
{
    QFETCH(QString, typed);
    QFETCH(Problem, problem);
    const DomainEntry entry = normalizeDomainEntry(typed);
    QVERIFY2(!entry.ok, qPrintable(entry.domain));
    QCOMPARE(entry.problem, problem);
    // A refused entry must keep no domain, so its domain can never be stored by mistake.
    QVERIFY(entry.domain.isEmpty());
}

QTEST_GUILESS_MAIN(TestSiteDomain)
#include "tst_site_domain.moc"
