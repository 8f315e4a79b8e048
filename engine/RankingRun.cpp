#include "RankingRun.h"

#include "CurrentSite.h"
#include "RunCounters.h"

namespace {

template <typename Query>
void rebuild(std::vector<std::unique_ptr<Query>>& queries, qsizetype count, const QueryContext& context)
{
    // The old objects go first: destroying one cancels whatever it still had in flight.
    queries.clear();
    queries.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        queries.push_back(std::make_unique<Query>(context));
}

template <typename Query>
void abandonWaiting(std::vector<std::unique_ptr<Query>>& queries, SearchEngine engine)
{
    using namespace Qt::StringLiterals;
    const QString reason = u"无法连接%1，本次统计不再等待它"_s.arg(SearchEngineName(engine));
    for (const auto& query : queries)
        query->abandonIfWaiting(reason);
}

template <typename Query>
void collectFailures(const std::vector<std::unique_ptr<Query>>& queries, QList<QueryFailure>& failures)
{
    for (const auto& query : queries) {
        if (query->failure())
            failures.append(*query->failure());
    }
}

} // namespace

int RankingRun::Start(const CurrentSite& site, const QueryContext& context, GoogleQueryList& googleQueries,
                      BaiduQueryList& baiduQueries)
{
    // Copies: a query's completion may run while this loop is still requesting, and the site
    // record must not change under the run.
    const KeywordList keywords = site.keywords;
    const QString domain = site.domain;

    rebuild(googleQueries, keywords.size(), context);
    rebuild(baiduQueries, keywords.size(), context);

    const int total = int(keywords.size() * 2);
    for (auto& unreachable : context.counters.unreachable)
        unreachable.store(false);
    context.counters.runDone.store(0);
    context.counters.runTotal.store(total);

    for (qsizetype i = 0; i < keywords.size(); ++i) {
        googleQueries[size_t(i)]->RequestResultPage(keywords.at(i), domain, 1);
        baiduQueries[size_t(i)]->RequestResultPage(keywords.at(i), domain, 1);
    }
    return total;
}

void RankingRun::AbandonUnreachable(const RunCounters& counters, GoogleQueryList& googleQueries,
                                    BaiduQueryList& baiduQueries)
{
    if (counters.isUnreachable(SearchEngine::Google))
        abandonWaiting(googleQueries, SearchEngine::Google);
    if (counters.isUnreachable(SearchEngine::Baidu))
        abandonWaiting(baiduQueries, SearchEngine::Baidu);
}

int RankingRun::PercentDone(const RunCounters& counters)
{
    const int total = counters.runTotal.load();
    if (total <= 0)
        return 100;
    return int(double(counters.runDone.load()) / double(total) * 100.0);
}

bool RankingRun::IsComplete(const RunCounters& counters)
{
    return counters.runDone.load() >= counters.runTotal.load();
}

QList<QueryFailure> RankingRun::Failures(const GoogleQueryList& googleQueries,
                                         const BaiduQueryList& baiduQueries)
{
    QList<QueryFailure> failures;
    collectFailures(googleQueries, failures);
    collectFailures(baiduQueries, failures);
    return failures;
}
