/*
 * Requests Google result pages for a keyword and looks for the site's link in each answer.
 */
#include "GoogleRankQuery.h"

#include "EngineSettings.h"
#include "HttpRequest.h"
#include "ResultLinks.h"
#include "TextCodec.h"

using namespace Qt::StringLiterals;

int GoogleRankQuery::RequestResultPage(const KeywordEntry& entry, const QString& siteDomain, int pageNumber)
{
    const QString url = settings().googleBaseUrl + u"/search?hl=zh-CN&q="_s +
                        QString::fromLatin1(EncodeUriComponent(entry.text)) + u"&start="_s +
                        QString::number((pageNumber - 1) * ResultsPerPage);
    requestPage(url, entry, siteDomain, pageNumber);
    return 1;
}

void GoogleRankQuery::OnReadyStateChange()
{
    if (ReadyState() != HttpRequest::Done || !pageArrived())
        return;
    // A zero from the parser means the site was not listed, so the next page is requested.
    if (ParseResultPage(QString::fromUtf8(ResponseBody())) == 0)
        requestNextPage();
}

int GoogleRankQuery::ParseResultPage(const QString& pageText)
{
    return finishIfListed(ResultLinks::google(pageText)) ? 1 : 0;
}
