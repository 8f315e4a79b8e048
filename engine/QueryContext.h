#pragma once

class QNetworkAccessManager;
class RankDatabase;
struct EngineSettings;
struct RunCounters;

// What every query of a ranking run works with. All of it must outlive the queries.
struct QueryContext
{
    RankDatabase& database;
    RunCounters& counters;
    const EngineSettings& settings;
    QNetworkAccessManager& network;
};
