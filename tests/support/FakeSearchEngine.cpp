/*
 * Serves two older styles of result page from one FakeHttpServer: Google's at /search in UTF-8 and
 * Baidu's at /s in GBK. answer() decodes the keyword and offset from the raw query, records a
 * Query, derives the page and looks up a Script keyed by engine, page and keyword. A failing
 * script returns its stored response; otherwise its links, or unrelatedLinks(page), fill
 * googlePage() or baiduPage(). setLinks, placeLink, failPage and recoverPage all write through
 * script(), which creates an entry on first use, so the flags and links of one entry stay
 * independent. The page is compressed when the request's Accept-Encoding names gzip or deflate.
 */
#include "FakeSearchEngine.h"

#include "EngineProfiles.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The keyword goes last so a '|' inside it can't blur the other fields: engine value 1, page 2 and
// keyword "a|b" give "1|2|a|b".
QString scriptKey(FakeEngine engine, const QString& keyword, int page)
{
    return QString::number(static_cast<int>(engine)) + u'|' + QString::number(page) + u'|' + keyword;
}

// A query parameter's raw value, up to the next "&" as a real server splits it.
QByteArray parameter(const QByteArray& query, QByteArrayView name)
{
    // Returns the first pair whose name matches exactly, skipping pairs with no '=' or an empty
    // name; the value stays raw, and a missing parameter gives an empty array.
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0 && QByteArrayView(pair).first(equals) == name)
            return pair.mid(equals + 1);
    }
    return {};
}

QByteArray formDecoded(QByteArray value)
{
    // '+' becomes a space before percent-decoding, so a real plus sent as %2B survives: "a+b%2Bc"
    // gives "a b+c".
    return QByteArray::fromPercentEncoding(value.replace('+', ' '));
}

// Inline script of the kind result pages carry, to bring a page up to a realistic size.
QString scriptPadding(qsizetype bytes)
{
    QString script = u"<script>"_s;
    // Grows one ASCII line at a time until the length reaches bytes, which in UTF-8 or GBK is also
    // the byte count; it can overshoot by up to one line plus the closing tag, and bytes of 8 or
    // less leave an empty script element.
    for (int i = 0; script.size() < bytes; ++i) {
        script +=
            u"(function(){var e%1=document.getElementById(\"r%1\");if(e%1){e%1.onclick=function(ev){"
            u"var t=ev||window.event;return rwt(this,\"\",\"\",\"res\",\"%1\",\"AFQjCN%2\",\"\",\"0CA"
            u"QQFjAA\")};e%1.title=\"<b>\"+e%1.innerHTML.replace(/<[^>]+>/g,\"\")+\"</b>\"}})();\n"_s.arg(i)
                .arg(i * 7919 % 100000);
    }
    return script + u"</script>\n"_s;
}

} // namespace

FakeSearchEngine::FakeSearchEngine()
{
    // The handler captures this; m_server is a member destroyed with it.
    m_server.setHandler([this](const FakeHttpServer::Request& request) { return answer(request); });
}

bool FakeSearchEngine::start()
{
    return m_server.listen();
}

EngineProfile FakeSearchEngine::profile(FakeEngine engine, int requestTimeoutMs) const
{
    // Google takes "google-2010"; any other engine takes "baidu-2010".
    EngineProfile profile =
        *EngineProfiles::builtIn().find(engine == FakeEngine::Google ? u"google-2010"_s : u"baidu-2010"_s);
    QString& url = profile.request.urlTemplate;
    // Keeps the template's path and query and puts this server's scheme and host in front, as the
    // other fakes do.
    url = m_server.baseUrl() + url.mid(url.indexOf(u'/', url.indexOf(u"//"_s) + 2));
    // Only the address and the timeout change; pacing and the rest stay as built in.
    profile.request.timeoutMs = requestTimeoutMs;
    return profile;
}

QList<EngineProfile> FakeSearchEngine::profiles(int requestTimeoutMs) const
{
    // Google first, then Baidu.
    return {profile(FakeEngine::Google, requestTimeoutMs), profile(FakeEngine::Baidu, requestTimeoutMs)};
}

void FakeSearchEngine::setLinks(FakeEngine engine, const QString& keyword, int page, const QStringList& links)
{
    // Leaves fails alone, so a page scripted to fail keeps failing until recoverPage().
    script(engine, keyword, page).links = links;
}

void FakeSearchEngine::placeLink(FakeEngine engine, const QString& keyword, int position, const QString& link)
{
    // Positions count from 1, ten to a page: 13 gives page 2 and index 2, the third link; 10 gives
    // page 1 and index 9.
    const int page = (position - 1) / 10 + 1;
    // The page is rebuilt from the unrelated links each time, so a second placement on the same
    // page replaces the whole list and drops the first one.
    QStringList links = unrelatedLinks(page);
    links[(position - 1) % 10] = link;
    setLinks(engine, keyword, page, links);
}

void FakeSearchEngine::failPage(FakeEngine engine, const QString& keyword, int page,
                                const FakeHttpServer::Response& response)
{
    Script& scripted = script(engine, keyword, page);
    // The links stay stored, so recoverPage() brings the same page back.
    scripted.fails = true;
    scripted.failure = response;
}

void FakeSearchEngine::recoverPage(FakeEngine engine, const QString& keyword, int page)
{
    // Only clears the flag; the stored failure and links remain for a later failPage() or
    // setLinks().
    script(engine, keyword, page).fails = false;
}

QList<FakeSearchEngine::Query> FakeSearchEngine::queries(FakeEngine engine) const
{
    QList<Query> found;
    // Keeps the order in which the requests arrived.
    for (const Query& query : m_queries) {
        if (query.engine == engine)
            found.append(query);
    }
    return found;
}

QStringList FakeSearchEngine::unrelatedLinks(int page)
{
    // One pattern per result slot, so the ten links on a page all point at different hosts.
    static const QStringList hosts = {
        u"http://zhidao.example.net/question/%1.html"_s,  u"http://www.news-example.cn/a/%1.shtml"_s,
        u"http://bbs.example.org/thread-%1-1-1.html"_s,   u"http://baike.example.net/view/%1.htm"_s,
        u"http://www.shop-example.com/item/%1"_s,         u"http://blog.example.cn/s/blog_%1.html"_s,
        u"http://www.example-portal.com/%1/index.html"_s, u"http://wenku.example.net/view/%1.html"_s,
        u"http://www.city-example.gov.cn/info/%1.jsp"_s,  u"http://tieba.example.com/f?kz=%1"_s};
    QStringList links;
    for (int i = 0; i < 10; ++i)
        links.append(hosts[i].arg(page * 1000 + i * 37 + 100));
    return links;
}

QByteArray FakeSearchEngine::googlePage(const QString& keyword, int page, const QStringList& links,
                                        qsizetype minimumBytes)
{
    // The escaped form goes into text and the value attribute; %2 is the keyword's UTF-8 bytes
    // percent-encoded for the tab links.
    const QString kw = keyword.toHtmlEscaped();
    // Page 3 gives start 20, and the count line reads 21 to 30 whatever links.size() is.
    const int start = (page - 1) * 10;
    QString html =
        u"<!doctype html><html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">"
        u"<title>%1 - Google 搜索</title>\n"
        u"<style>body,td,a,p,.h{font-family:arial,sans-serif}.h{color:#36c}.q{color:#00c}.ts td{padding:0}"
        u".g{margin:1em 0}#res "
        u"h3{font-size:1em;margin:0}.s{max-width:42em}cite{color:#0e774a;font-style:normal}"
        u"</"
        u"style>\n<script>window.google={kEI:\"x2FqS5nBLIGUtgOfpK3uCg\",kEXPI:\"17259,23628,23756\",kCSI:{e:"
        u"\"17259\",ei:\"x2FqS5nBLIGUtgOfpK3uCg\"},pageState:\"#\"};\nfunction "
        u"clk(a,b,c,d,e,f){if(document.images)"
        u"{var i=new Image;i.src=\"/url?sa=T&url=\"+encodeURIComponent(a)+\"&ei=\"+google.kEI}return true}\n"
        u"</script></head><body bgcolor=#ffffff text=#000000 link=#0000cc vlink=#551a8b alink=#ff0000>\n"
        u"<div id=gbar><nobr><b class=gb1>网页</b> <a "
        u"href=\"http://images.google.com/images?hl=zh-CN&q=%2&um=1"
        u"&sa=N&tab=wi\" class=gb1>图片</a> <a "
        u"href=\"http://news.google.com/news?hl=zh-CN&q=%2&um=1&tab=wn\" "
        u"class=gb1>资讯</a> <a href=\"http://ditu.google.cn/maps?hl=zh-CN&q=%2\" "
        u"class=gb1>地图</a></nobr></div>\n"
        u"<form name=gs method=GET action=/search><input type=hidden name=hl value=\"zh-CN\">"
        u"<input autocomplete=\"off\" name=q size=41 maxlength=2048 value=\"%1\" title=\"Google 搜索\">"
        u"<input type=submit name=\"btnG\" value=\"Google 搜索\"></form>\n"
        u"<div id=ssb><p>获得约 <b>1,230,000</b> 条结果，以下是第 <b>%3</b> - <b>%4</b> 条。（用时 "
        u"<b>0.21</b> "
        u"秒）</p></div>\n<div id=tads><h2 class=hd>赞助商链接</h2><ol><li><h3><a id=pa1 "
        u"href=\"/aclk?sa=L&ai=BzgKqx2FqS&num=1&adurl=http://www.ad-example.cn/\" onmousedown=\"return "
        u"rwt(this,'','','','1','')\">%1 专业服务</a></h3><cite>www.ad-example.cn</cite></li></ol></div>\n"
        u"<div id=res class=med><div><ol>\n"_s.arg(kw, QString::fromLatin1(QUrl::toPercentEncoding(keyword)),
                                                   QString::number(start + 1), QString::number(start + 10));
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QString& link = links[i];
        html += u"<li class=g><h3 class=\"r\"><a href=\"%1\" target=_blank class=l onmousedown=\"return "
                u"clk(this.href,'','','res','%2','')\"><em>%3</em> 的第 %2 条结果 -\n网页标题</a></h3>"
                u"<div class=\"s\">这是关于 <em>%3</em> 的网页摘要，包括相关的介绍、价格和联系方式。<br>\n"
                u"<cite>%4 - 12k - </cite><span class=gl> - <a href=\"http://74.125.153.132/search?q=cache:"
                u"Xk2t9:%4+%3&cd=%2&hl=zh-CN&ct=clnk\" target=_blank class=fl>网页快照</a> - <a "
                u"href=\"/search?hl=zh-CN&q=related:%4\" class=fl>类似结果</a></span></div>\n</li>\n"_s.arg(
                    link, QString::number(start + i + 1), kw, QString(link).remove(u"http://"_s));
    }
    html += u"</ol></div></div>\n<div id=foot><table id=nav align=center><tr valign=top><td class=b>"
            u"<span class=csb style=\"background-position:-24px 0;width:28px\"></span><b>上一页</b></td>"_s;
    // The current page shows as plain text; every other page links with start = (p - 1) * 10, so
    // page 4 links to start=30.
    for (int p = 1; p <= 10; ++p) {
        html += p == page ? u"<td class=cur>%1</td>"_s.arg(p)
                          : u"<td><a href=\"/search?hl=zh-CN&q=%1&start=%2\">%3</a></td>"_s.arg(
                                QString::fromLatin1(QUrl::toPercentEncoding(keyword)),
                                QString::number((p - 1) * 10), QString::number(p));
    }
    html += u"</tr></table></div>\n"_s;
    const QString end = u"<div id=ft>&copy;2010 - <a href=\"/intl/zh-CN/privacy.html\">隐私权政策</a></div>"
                        u"</body></html>\n"_s;
    // The footer is held back so the padding lands before it; both parts are measured in UTF-8
    // bytes, and a page already at minimumBytes gets no padding.
    const qsizetype size = html.toUtf8().size() + end.toUtf8().size();
    if (size < minimumBytes)
        html += scriptPadding(minimumBytes - size);
    return (html + end).toUtf8();
}

QByteArray FakeSearchEngine::baiduPage(const QString& keyword, int page, const QStringList& links,
                                       qsizetype minimumBytes)
{
    // Stateless, so each encode() starts fresh and one encoder serves the keyword, the page, the
    // padding and the footer.
    QStringEncoder toGbk("GBK", QStringConverter::Flag::Stateless);
    const QString kw = keyword.toHtmlEscaped();
    // The keyword's GBK bytes, percent-encoded, as the page's own links and related searches carry
    // it.
    const QString wd = QString::fromLatin1(QByteArray(toGbk.encode(keyword)).toPercentEncoding());
    const int start = (page - 1) * 10;
    // Baidu's servers end lines with CR LF.
    QString html =
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html><head>"
        u"<meta http-equiv=\"content-type\" "
        u"content=\"text/html;charset=gb2312\">\r\n<title>百度搜索_%1</title>"
        u"<style>body{margin:4px 0 0 0;background:#fff}td,.f,.fbg{font-size:13px;font-family:arial}"
        u"#u{padding-right:10px;line-height:19px;text-align:right}.p{font-size:18px;font-family:宋体}"
        u"a.m:visited{color:#660066}</style>\r\n<script>function "
        u"h(obj){obj.style.behavior='url(#default#homepage)';"
        u"var a = obj.setHomePage('http://www.baidu.com/');}\r\nfunction c(p){var "
        u"url=window.document.location.href,"
        u"p1=p.p1;if(!p1)return true;var img=new "
        u"Image();img.src='http://s.baidu.com/w.gif?q=%2&'+p.fm+'&p1='+p1;"
        u"return true;}</script></head>\r\n<body link=\"#261CDC\"><table width=\"100%\" height=\"54\" "
        u"align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr valign=middle><td width=\"100%\" "
        u"valign=\"top\" "
        u"style=\"padding-left:8px;width:137px;\" nowrap><a href=\"/\"><img src=\"http://www.baidu.com/img/"
        u"logo-yy.gif\" border=\"0\" width=\"137\" height=\"46\" alt=\"到百度首页\" "
        u"title=\"到百度首页\"></a></td>"
        u"\r\n<td valign=\"top\" width=\"100%\"><form name=f action=/s><input name=wd id=kw size=\"42\" "
        u"class=i "
        u"value=\"%1\" maxlength=\"100\"><input type=submit value=百度一下 "
        u"id=sb></form></td></tr></table>\r\n"
        u"<table width=\"100%\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\" "
        u"class=\"bi\">"
        u"<tr><td nowrap>&nbsp;&nbsp;&nbsp;<a href=\"http://baike.baidu.com/\">百科</a></td><td "
        u"align=\"right\" "
        u"nowrap>百度一下，找到相关网页约1,230,000篇，用时0.001秒&nbsp;</td></tr></table>\r\n"
        u"<table id=\"3001\" width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\" "
        u"bgcolor=\"#f5f5f5\">"
        u"<tr><td class=\"f EC_PP\"><a id=\"aw1\" "
        u"href=\"http://www.baidu.com/baidu.php?url=a0000jKa9xnWp&wd=%2\" "
        u"target=\"_blank\"><font size=\"3\"><font color=\"#C60A00\">%1</font>专业服务</font></a><br>"
        u"<font size=\"-1\" color=\"#008000\">www.ad-example.cn</font> <font size=\"-1\" color=\"#666666\">"
        u"推广链接</font></td></tr></table><br>\r\n"_s.arg(kw, wd);
    // Three spellings of the result anchor, all of which Baidu has used: a line break before
    // the handler, a double space after "return", and everything on one line.
    static const QString openings[] = {u"<a\r\n onmousedown=\"return c("_s, u"<a onmousedown=\"return  c("_s,
                                       u"<a onmousedown=\"return c("_s};
    // The three anchor spellings take turns by index: result 1 gets the line break, result 2 the
    // double space, result 3 the single line, so any page of three or more links has all of them.
    for (qsizetype i = 0; i < links.size(); ++i) {
        // The absolute rank doubles as the table id and the p1 value of the click handler.
        const int number = start + static_cast<int>(i) + 1;
        html +=
            u"<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" id=\"%1\"><tr><td class=f>"
            u"<h3 class=\"t\">%2{'fm':'as','F':'778317EA','F1':'9D73F1E4','F2':'4CA6DD6B','F3':'54E5343F',"
            u"'T':'1273212345','title':this.innerHTML,'url':this.href,'p1':%1,'y':'DDFF5EEF'})\" href=\"%3\" "
            u"target=\"_blank\"><font color=#C60A00>%4</font>的第%1条结果\r\n网页标题</a></h3>\r\n"
            u"<font size=-1>这是关于<font "
            u"color=#C60A00>%4</font>的网页摘要，包括相关的介绍、价格和联系方式。<br>"
            u"<span class=\"g\">%5 12K 2010-5-7 </span> - <a href=\"http://cache.baidu.com/c?m=9d78d513d98"
            u"&p=8b2a9715d9&user=baidu#baidusnap%1\" target=\"_blank\" class=\"m\">百度快照</a><br></font>"
            u"</td></tr></table><br>\r\n"_s.arg(QString::number(number), openings[i % 3], links[i], kw,
                                                QString(links[i]).remove(u"http://"_s));
    }
    // The fixed percent-encoded bytes after %1 are already GBK in percent form, so they are
    // appended after wd as they stand.
    html += u"<br clear=all><div id=\"rs\"><table cellpadding=\"0\"><tr><th rowspan=\"2\" class=\"tt\">"
            u"相关搜索</th><th><a href=\"s?wd=%1%C5%E0%D1%B5\">%2培训</a></th><th><a "
            u"href=\"s?wd=%1%BC%DB%B8%F1\">"
            u"%2价格</a></th></tr></table></div>\r\n<div class=\"p\"><font size=3>"_s.arg(wd, kw);
    // Baidu's pagination uses pn = (p - 1) * 10; page 4 links to pn=30.
    for (int p = 1; p <= 10; ++p) {
        html += p == page ? u"<span class=\"pc\">%1</span> "_s.arg(p)
                          : u"<a href=\"s?wd=%1&pn=%2\"><span class=\"pc\">%3</span></a> "_s.arg(
                                wd, QString::number((p - 1) * 10), QString::number(p));
    }
    html += u"</font></div>\r\n"_s;
    const QString end = u"<div id=\"ft\">&copy;2010 Baidu <a href=\"http://www.baidu.com/duty/\">"
                        u"使用百度前必读</a></div></body></html>\r\n"_s;
    // Measured in GBK bytes, in which Chinese characters take two bytes each instead of UTF-8's
    // three.
    QByteArray bytes = toGbk.encode(html);
    const QByteArray tail = toGbk.encode(end);
    // The padding is ASCII, so its length in characters equals the GBK bytes it adds.
    if (bytes.size() + tail.size() < minimumBytes)
        bytes += toGbk.encode(scriptPadding(minimumBytes - bytes.size() - tail.size()));
    return bytes + tail;
}

FakeHttpServer::Response FakeSearchEngine::answer(const FakeHttpServer::Request& request)
{
    Query query;
    // The path picks the engine: Google's keyword comes in q as UTF-8, its offset in start.
    if (request.path() == "/search") {
        query.engine = FakeEngine::Google;
        query.keyword = QString::fromUtf8(formDecoded(parameter(request.query(), "q")));
        query.offset = parameter(request.query(), "start");
    } else if (request.path() == "/s") {
        query.engine = FakeEngine::Baidu;
        // GB18030 extends GBK, so the GBK bytes the Baidu pages link with decode back to the same
        // keyword.
        QStringDecoder fromGbk("GB18030", QStringConverter::Flag::Stateless);
        query.keyword = fromGbk.decode(formDecoded(parameter(request.query(), "wd")));
        query.offset = parameter(request.query(), "pn");
    } else {
        // Requests on other paths are not recorded.
        return FakeHttpServer::Response::withStatus(404);
    }
    // The target is kept byte for byte, so a test can check how the client encoded it.
    query.target = request.target;
    m_queries.append(query);

    // A missing or non-numeric offset gives page 1; offsets 10 and 15 both give page 2.
    const int page = query.offset.toInt() / 10 + 1;
    const auto scripted = m_scripts.constFind(scriptKey(query.engine, query.keyword, page));
    // The stored failure goes out as it was set, neither built from a page nor compressed here.
    if (scripted != m_scripts.constEnd() && scripted->fails)
        return scripted->failure;
    const QStringList links = scripted != m_scripts.constEnd() ? scripted->links : unrelatedLinks(page);

    FakeHttpServer::Response response =
        query.engine == FakeEngine::Google
            ? FakeHttpServer::Response::text(googlePage(query.keyword, page, links),
                                             "text/html; charset=UTF-8")
            : FakeHttpServer::Response::text(baiduPage(query.keyword, page, links),
                                             "text/html;charset=gb2312");
    // A lower-cased substring check, so any mention counts; gzip wins when both appear, and with
    // neither the body goes out unencoded.
    const QByteArray accepted = request.header("Accept-Encoding").toLower();
    if (accepted.contains("gzip"))
        response.encoding = FakeHttpServer::Encoding::Gzip;
    else if (accepted.contains("deflate"))
        response.encoding = FakeHttpServer::Encoding::Deflate;
    return response;
}

FakeSearchEngine::Script& FakeSearchEngine::script(FakeEngine engine, const QString& keyword, int page)
{
    // operator[] inserts a default Script for an unseen key, which is how the setters create
    // entries; answer() uses constFind, so serving a page never adds one.
    return m_scripts[scriptKey(engine, keyword, page)];
}
