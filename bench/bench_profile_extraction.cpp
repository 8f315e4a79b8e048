// How fast a result page turns into its list of targets by an engine profile's rules:
// PageReader::read as a ranking task calls it for every page (charset, block rules, one parse,
// XPath over the tree, targets), next to libxml2 parsing the same bytes alone (htmlReadMemory
// and xmlFreeDoc, same options and charset), the least any reading from a tree can cost. The
// reader should keep at least 0.7 of the parser's rate.

#include "BaiduResultPage.h"
#include "EngineProfiles.h"
#include "GoogleResultPage.h"
#include "HtmlDocument.h"
#include "PageReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int PagesPerSet = 6;
constexpr int Rounds = 5;
constexpr qint64 RoundNs = 300'000'000;
constexpr double Target = 0.7;

// Where the results go, so that the compiler cannot drop the work.
volatile qsizetype g_sink = 0;

struct PageSet
{
    const char* label;
    QString profile;
    QList<QByteArray> pages;
    qsizetype total = 0;
    int results = 0; // targets every page must yield
};

QString site(int page, int n)
{
    static const QStringList hosts = {
        u"https://zhidao.example.net/question/%1.html"_s, u"https://www.news-example.cn/a/%1.shtml"_s,
        u"https://bbs.example.org/thread-%1-1-1.html"_s, u"https://www.shop-example.com/item/%1"_s,
        u"https://blog.example.cn/s/blog_%1.html"_s};
    return hosts[n % hosts.size()].arg(page * 1000 + n * 37);
}

const QStringList& keywords()
{
    static const QStringList list = {u"鲜花速递"_s, u"北京 租房"_s, u"seo 优化 排名"_s,
                                     u"二手车"_s,   u"网上订花"_s,  u"生日 礼物"_s};
    return list;
}

PageSet baiduPages(const char* label, qsizetype bytes)
{
    PageSet set{label, u"baidu"_s, {}, 0, 10};
    for (int i = 0; i < PagesPerSet; ++i) {
        const int page = i % 10 + 1;
        BaiduResultPage builder(keywords()[i % keywords().size()], page);
        builder.ad(BaiduResultPage::AdMark::DataTuiguang, u"https://www.ad-flowers.cn/"_s)
            .ad(BaiduResultPage::AdMark::AdLabel, u"https://www.ad-gifts.cn/"_s);
        for (int n = 0; n < 8; ++n) {
            builder.organic(site(page, n));
            if (n == 2)
                builder.card(u"https://baike.baidu.com/item/%1"_s.arg(page));
            if (n == 4)
                builder.relatedSearches();
            if (n == 6)
                builder.card(u"https://haokan.baidu.com/v?vid=%1"_s.arg(page), u"short_video"_s);
        }
        set.pages.append(builder.html(bytes));
        set.total += set.pages.last().size();
    }
    return set;
}

PageSet googlePages(const char* label, qsizetype bytes)
{
    PageSet set{label, u"google"_s, {}, 0, 10};
    for (int i = 0; i < PagesPerSet; ++i) {
        const int page = i % 10 + 1;
        GoogleResultPage builder(keywords()[i % keywords().size()], page);
        builder.topAd(u"https://www.ad-flowers.com/"_s)
            .topAd(u"https://www.ad-gifts.com/"_s)
            .answerBox(site(page, 0));
        for (int n = 0; n < 10; ++n) {
            builder.organic(site(page, n), n % 3 == 0);
            if (n == 3)
                builder.peopleAlsoAsk({site(page, 20), site(page, 21), site(page, 22), site(page, 23)});
            if (n == 6)
                builder.imagesBlock();
        }
        set.pages.append(builder.html(bytes));
        set.total += set.pages.last().size();
    }
    return set;
}

// One round: pass over every page until RoundNs have gone by; returns MB/s.
double throughput(const PageSet& set, const std::function<qsizetype(const QByteArray&)>& pass)
{
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    do {
        for (const QByteArray& page : set.pages)
            g_sink = g_sink + pass(page);
        bytes += set.total;
    } while (timer.nsecsElapsed() < RoundNs);
    return static_cast<double>(bytes) / 1e6 / (static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

qsizetype parseAlone(const QByteArray& page)
{
    xmlDoc* doc = htmlReadMemory(page.constData(), static_cast<int>(page.size()), nullptr, "UTF-8",
                                 HtmlDocument::ParseOptions);
    const qsizetype found = doc != nullptr ? 1 : 0;
    xmlFreeDoc(doc);
    return found;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const EngineProfiles profiles = EngineProfiles::builtIn();
    const QList<PageSet> sets = {
        baiduPages("Baidu 100 KB", 100 * 1024), baiduPages("Baidu 500 KB", 500 * 1024),
        googlePages("Google 100 KB", 100 * 1024), googlePages("Google 500 KB", 500 * 1024)};

    QString line = u"bench_profile_extraction:"_s;
    double lowest = 1e9;
    for (const PageSet& set : sets) {
        const PageReader reader(*profiles.find(set.profile));
        auto read = [&](const QByteArray& body) {
            FetchedPage page;
            page.url = QUrl(u"https://www.example.com/search?q=x"_s);
            page.status = 200;
            page.contentType = "text/html; charset=utf-8";
            page.body = body;
            return reader.read(page).targets.size();
        };
        // A benchmark of a broken extraction would measure nothing.
        for (const QByteArray& page : set.pages) {
            if (read(page) != set.results) {
                std::printf("bench_profile_extraction: FAILED: a %s page yields %lld targets, not %d\n",
                            set.label, static_cast<long long>(read(page)), set.results);
                return 1;
            }
        }
        // Alternating rounds, so that a neighbour's load on a shared machine hits both alike.
        QList<double> readRates;
        QList<double> parseRates;
        for (int round = 0; round < Rounds; ++round) {
            parseRates.append(throughput(set, parseAlone));
            readRates.append(throughput(set, read));
        }
        const double readRate = median(readRates);
        const double parseRate = median(parseRates);
        const double ratio = readRate / parseRate;
        lowest = std::min(lowest, ratio);
        line += u" %1: read %2 MB/s, parse alone %3 MB/s, ratio %4;"_s.arg(QString::fromLatin1(set.label))
                    .arg(readRate, 0, 'f', 1)
                    .arg(parseRate, 0, 'f', 1)
                    .arg(ratio, 0, 'f', 2);
    }
    line += u" lowest ratio %1 (target >= %2) %3; median of %4 rounds"_s.arg(lowest, 0, 'f', 2)
                .arg(Target, 0, 'f', 2)
                .arg(lowest >= Target ? u"ok"_s : u"BELOW TARGET"_s)
                .arg(Rounds);
    std::printf("%s\n", line.toUtf8().constData());
    return 0;
}
