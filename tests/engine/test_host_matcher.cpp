#include "HostMatcher.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestHostMatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs matches once for each row that matches_data adds; a slot named X_data supplies
    // the columns and rows for slot X.
    void matches_data();
    void matches();
    void siteDomainThatNamesNoHost_data();
    void siteDomainThatNamesNoHost();
};

void TestHostMatcher::matches_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("matches");

    // Keeps each case on one line; the name becomes the data tag that Qt Test prints when that row
    // fails.
    const auto row = [](const char* name, const QString& site, const QString& target, bool matches) {
        QTest::newRow(name) << site << target << matches;
    };
    row("same host", u"a.com"_s, u"http://a.com/page"_s, true);
    row("https, no path", u"a.com"_s, u"https://a.com"_s, true);
    row("subdomain", u"a.com"_s, u"http://sub.a.com/x"_s, true);
    row("deeper subdomain", u"a.com"_s, u"https://x.y.a.com/"_s, true);
    // "ba.com" ends with "a.com" as plain text, so a match must require a label boundary before
    // the site name, not just a suffix.
    row("another site ending alike", u"a.com"_s, u"http://ba.com/"_s, false);
    // Here the site name is only the start of a longer host; the row expects the host to be
    // compared as a whole.
    row("site name inside another host", u"a.com"_s, u"http://a.com.evil.net/"_s, false);
    row("site name in the query", u"a.com"_s, u"http://evil.com/?u=a.com"_s, false);
    row("site name in the path", u"a.com"_s, u"http://evil.com/a.com"_s, false);
    row("capitals", u"a.com"_s, u"HTTP://WWW.A.COM/X"_s, true);
    row("www. on the site's side", u"www.a.com"_s, u"http://a.com/"_s, true);
    row("www. on both sides", u"www.a.com"_s, u"http://www.a.com/"_s, true);
    row("www. site, other subdomain", u"www.a.com"_s, u"http://shop.a.com/"_s, true);
    row("www.com is not .com", u"www.com"_s, u"http://a.com/"_s, false);
    row("port", u"a.com"_s, u"http://a.com:8080/x"_s, true);
    row("site typed with a port", u"a.com:8080"_s, u"http://a.com/"_s, true);
    row("user name before the host", u"a.com"_s, u"http://user@a.com/"_s, true);
    // The part before @ is user info, so the real host in this row is evil.com; the next row adds
    // a password that looks like a port.
    row("site as user name of another host", u"a.com"_s, u"http://a.com@evil.com/"_s, false);
    row("site as user and password", u"a.com"_s, u"http://a.com:80@evil.com/"_s, false);
    // The row expects a backslash to end the host, so the host is evil.com and the text after it
    // is not treated as a host.
    row("backslash ends the host", u"a.com"_s, u"http://evil.com\\@a.com/"_s, false);
    row("backslash after the host", u"a.com"_s, u"http://a.com\\x"_s, true);
    row("trailing dot on the target", u"a.com"_s, u"http://a.com./"_s, true);
    row("trailing dot on the site", u"a.com."_s, u"http://a.com/"_s, true);
    // Targets without a scheme are still expected to match by their leading host, but text that
    // only mentions the site must not.
    row("no scheme", u"a.com"_s, u"www.a.com/x"_s, true);
    row("no scheme, with a port", u"a.com"_s, u"a.com:8080/x"_s, true);
    row("no scheme, another site", u"a.com"_s, u"evil.com/a.com"_s, false);
    row("scheme-relative", u"a.com"_s, u"//a.com/x"_s, true);
    // Only web addresses can match: the ftp, mailto and javascript rows all contain a.com and must
    // still give false.
    row("other scheme", u"a.com"_s, u"ftp://a.com/x"_s, false);
    row("mail address", u"a.com"_s, u"mailto:me@a.com"_s, false);
    row("script", u"a.com"_s, u"javascript:location='http://a.com'"_s, false);
    row("international site, ASCII target", u"例子.中国"_s, u"http://xn--fsqu00a.xn--fiqs8s/"_s, true);
    row("international site, Unicode target", u"例子.中国"_s, u"http://www.例子.中国/页"_s, true);
    row("ASCII site, Unicode target", u"xn--fsqu00a.xn--fiqs8s"_s, u"https://例子.中国"_s, true);
    row("international, other site", u"例子.中国"_s, u"http://别的例子.中国/"_s, false);
    // A full-width letter in the target is expected to fold to its ASCII form before the hosts are
    // compared.
    row("full-width letters are the same host", u"a.com"_s, u"http://ａ.com/"_s, true);
    // A site with a path also limits the path: it matches whole segments from the start, is
    // case-sensitive, ignores the query, and compares percent-encoded and plain forms alike.
    row("path, exact", u"a.com/blog"_s, u"http://a.com/blog"_s, true);
    row("path, trailing slash", u"a.com/blog"_s, u"http://a.com/blog/"_s, true);
    row("path, below", u"a.com/blog"_s, u"http://www.a.com/blog/2026/post.html?x=1"_s, true);
    row("path, longer name", u"a.com/blog"_s, u"http://a.com/blogger"_s, false);
    row("path, elsewhere", u"a.com/blog"_s, u"http://a.com/shop/blog"_s, false);
    row("path, root", u"a.com/blog"_s, u"http://a.com/"_s, false);
    row("path, in the query only", u"a.com/blog"_s, u"http://a.com/?p=/blog"_s, false);
    row("path, other case", u"a.com/blog"_s, u"http://a.com/Blog"_s, false);
    row("path in Chinese, encoded target", u"a.com/博客"_s, u"http://a.com/%E5%8D%9A%E5%AE%A2/1"_s, true);
    row("path in Chinese, plain target", u"a.com/博客"_s, u"http://a.com/博客"_s, true);
    // The row expects a trailing page name in the site to be set aside, so /blog/x falls under the
    // site's /blog.
    row("path given with a page", u"a.com/blog/index.html"_s, u"http://a.com/blog/x"_s, true);
    // Malformed or empty targets must simply give false.
    row("empty target", u"a.com"_s, QString(), false);
    row("spaces", u"a.com"_s, u"   "_s, false);
    row("garbage", u"a.com"_s, u"::::"_s, false);
    row("scheme only", u"a.com"_s, u"http://"_s, false);
    row("text, not an address", u"a.com"_s, u"not an address a.com"_s, false);
}

void TestHostMatcher::matches()
{
    QFETCH(QString, site);
    QFETCH(QString, target);
    QFETCH(bool, matches);
    const HostMatcher matcher(site);
    // Every site in the table must yield a valid matcher, so a false verdict always comes from the
    // target and never from an unparsed site.
    QVERIFY(matcher.isValid());
    QCOMPARE(matcher.matches(target), matches);
}

void TestHostMatcher::siteDomainThatNamesNoHost_data()
{
    QTest::addColumn<QString>("site");
    QTest::newRow("empty") << QString();
    QTest::newRow("a word") << u"测试"_s;
    // The empty label between the two dots leaves no usable host.
    QTest::newRow("two dots") << u"a..b"_s;
    QTest::newRow("scheme only") << u"http://"_s;
}

void TestHostMatcher::siteDomainThatNamesNoHost()
{
    QFETCH(QString, site);
    const HostMatcher matcher(site);
    QVERIFY(!matcher.isValid());
    // An empty or broken domain must not match everything, as a substring search for "" would.
    QVERIFY(!matcher.matches(u"http://a.com/"_s));
    // Even an empty target must be refused; an invalid matcher has nothing it can match.
    QVERIFY(!matcher.matches(QString()));
}

QTEST_GUILESS_MAIN(TestHostMatcher)
#include "test_host_matcher.moc"
