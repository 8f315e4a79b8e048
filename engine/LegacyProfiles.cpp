/*
 * Builds the two fixed profiles from one shared request builder and one pacing helper. Each
 * profile sets its identity strings, an address template, a keyword encoding and fallback charset,
 * and a ResultLinks pattern, so its pages are read by regular expression rather than XPath.
 */
#include "LegacyProfiles.h"

#include "ResultLinks.h"

using namespace Qt::StringLiterals;

namespace {

EngineProfile::Request legacyRequest(QString urlTemplate, EngineProfile::KeywordEncoding encoding)
{
    EngineProfile::Request request;
    request.urlTemplate = std::move(urlTemplate);
    request.keywordEncoding = encoding;
    // Engines serve their ordinary result pages only to browsers they recognise.
    request.headers = {{"Accept-Language", "zh-cn"},
                       {"Accept-Encoding", "gzip, deflate"},
                       {"User-Agent",
                        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                        "Gecko) Chrome/126.0.0.0 Safari/537.36"}};
    return request;
}

EngineProfile::Pacing everythingAtOnce()
{
    EngineProfile::Pacing pacing;
    pacing.concurrency = 0;
    pacing.stopOnBlock = false;
    return pacing;
}

} // namespace

EngineProfile LegacyProfiles::google()
{
    EngineProfile profile;
    profile.id = u"google-2010"_s;
    profile.engine = u"google"_s;
    profile.name = u"Google"_s;
    profile.caption = u"Google"_s;
    profile.request = legacyRequest(u"http://www.google.com/search?hl=zh-CN&q={q}&start={offset}"_s,
                                    EngineProfile::KeywordEncoding::Utf8);
    profile.response.defaultCharset = "utf-8";
    // A non-empty linkRegex puts PageReader in regex mode: each target is group 1 of a match, and
    // hasNextPage is always true.
    profile.page.linkRegex = ResultLinks::GooglePattern.toString();
    profile.pacing = everythingAtOnce();
    return profile;
}

EngineProfile LegacyProfiles::baidu()
{
    EngineProfile profile;
    profile.id = u"baidu-2010"_s;
    profile.engine = u"baidu"_s;
    profile.name = u"百度"_s;
    profile.caption = u"Baidu"_s;
    // pageAddress fills {offset} with (page - 1) * pageSize; with a pageSize of 10, page 3 gives
    // pn=20.
    profile.request = legacyRequest(u"http://www.baidu.com/s?wd={q}&pn={offset}&usm=1"_s,
                                    EngineProfile::KeywordEncoding::Gbk);
    // Used only when neither Content-Type nor a <meta> names a charset; PageCharset reads "gbk" as
    // GB18030.
    profile.response.defaultCharset = "gbk";
    profile.page.linkRegex = ResultLinks::BaiduPattern.toString();
    profile.pacing = everythingAtOnce();
    return profile;
}
