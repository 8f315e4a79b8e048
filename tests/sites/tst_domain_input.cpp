/*
 * Table-driven checks of DomainInput::normalized, which turns what a user typed into the
 * host-and-path text a site is stored under. The first pair of functions gives typed text and the
 * exact stored form. The second gives text that must come back as std::nullopt. The tests need no
 * widgets, so QTEST_APPLESS_MAIN runs them without an application object.
 */
#include "DomainInput.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The domain a site is stored with decides whether its result links can ever be found.
class TestDomainInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostIsKept_data();
    void hostIsKept();
    void notAHostIsRefused_data();
    void notAHostIsRefused();
};

void TestDomainInput::hostIsKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("plain") << u"example.com"_s << u"example.com"_s;
    QTest::newRow("spaces around") << u"  www.example.com "_s << u"www.example.com"_s;
    // The scheme goes, the host is lowercased and the last segment is dropped as a page; the
    // "dotted segment is no page" row shows that a dot alone does not make a segment a page.
    QTest::newRow("scheme, capitals, page")
        << u"https://www.Test-Site.com/index.html"_s << u"www.test-site.com"_s;
    QTest::newRow("capital scheme, trailing slash") << u"HTTP://WWW.EXAMPLE.COM/"_s << u"www.example.com"_s;
    QTest::newRow("scheme-relative") << u"//example.com"_s << u"example.com"_s;
    QTest::newRow("port") << u"example.com:8080"_s << u"example.com"_s;
    // User info and port are removed but the path stays, with its trailing slash trimmed.
    QTest::newRow("user, port, path")
        << u"ftp://user:pw@Files.example.com:21/pub/"_s << u"files.example.com/pub"_s;
    QTest::newRow("query and fragment") << u"example.com?id=3#top"_s << u"example.com"_s;
    // Only the host is lowercased; path letters keep their case, as the next row also shows for
    // "Blog".
    QTest::newRow("path kept as typed") << u"example.com/Blog"_s << u"example.com/Blog"_s;
    QTest::newRow("path, page, query")
        << u"https://Example.com/Blog/list.PHP?page=2#c"_s << u"example.com/Blog"_s;
    QTest::newRow("doubled slashes") << u"example.com//a//b/"_s << u"example.com/a/b"_s;
    QTest::newRow("dotted segment is no page") << u"example.com/v1.2"_s << u"example.com/v1.2"_s;
    QTest::newRow("root page only") << u"example.com/default.aspx"_s << u"example.com"_s;
    QTest::newRow("trailing dot") << u"example.com."_s << u"example.com"_s;
    // Full-width letters and dots are folded to ASCII before lowercasing, so this stores the same
    // text as the plain row above.
    QTest::newRow("full-width letters") << u"ｗｗｗ．ＥＸＡＭＰＬＥ．ｃｏｍ"_s << u"www.example.com"_s;
    QTest::newRow("ideographic full stop") << u"www.example。com"_s << u"www.example.com"_s;
    QTest::newRow("full-width colon") << u"http：//example.com"_s << u"example.com"_s;
    // Non-ASCII labels are stored as typed, not converted to another encoding.
    QTest::newRow("Chinese domain") << u"例子.中国"_s << u"例子.中国"_s;
    QTest::newRow("digits and hyphens") << u"123-abc.cn"_s << u"123-abc.cn"_s;
    // Dotted numbers are accepted as an address, while "not an IPv4" below is refused because an
    // octet exceeds 255.
    QTest::newRow("IPv4") << u"http://192.168.1.10/"_s << u"192.168.1.10"_s;
}

void TestDomainInput::hostIsKept()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // The expected text is wrapped in std::optional so QCOMPARE compares two values of the same
    // type.
    QCOMPARE(DomainInput::normalized(typed), std::optional<QString>(stored));
}

void TestDomainInput::notAHostIsRefused_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("Chinese word") << u"测试"_s;
    // A single label with no dot is refused even though it is a well-known host name.
    QTest::newRow("one word") << u"localhost"_s;
    QTest::newRow("scheme only") << u"http://"_s;
    QTest::newRow("scheme and path only") << u"https:///index.html"_s;
    QTest::newRow("space inside") << u"exa mple.com"_s;
    QTest::newRow("space before the dot") << u"example .com"_s;
    QTest::newRow("space in the path") << u"example.com/my blog"_s;
    QTest::newRow("empty label") << u"example..com"_s;
    QTest::newRow("leading dot") << u".com"_s;
    QTest::newRow("hyphen at a label's start") << u"-example.com"_s;
    QTest::newRow("underscore") << u"my_site.com"_s;
    // An all-digit last label is refused unless the whole text is a valid IPv4 address.
    QTest::newRow("numeric top level") << u"example.123"_s;
    QTest::newRow("not an IPv4") << u"300.1.1.1"_s;
    // A null QString, which also covers empty input.
    QTest::newRow("empty") << QString();
}

void TestDomainInput::notAHostIsRefused()
{
    QFETCH(QString, typed);
    QCOMPARE(DomainInput::normalized(typed), std::nullopt);
}

QTEST_APPLESS_MAIN(TestDomainInput)
#include "tst_domain_input.moc"
