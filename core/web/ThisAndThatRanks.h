#pragma once
// Outside rank figures of a site's host: the toolbar rank of a search engine and the traffic
// rank of a traffic-rank site, each 0 on any failure. The service hosts are the settings
// g_PageRankServer and g_TrafficRankServer.

#include <QString>

int GetPageRank(const QString &URL);
// The toolbar rank query address for the URL's host.
QString PageRankQueryURL(const QString &URL);
// The check value sent with that query: "7", a check digit and a hash of the host.
QString PageRankChecksum(const QString &Host);
int GetAlexaRank(const QString &URL);
// The rank and the reputation number read from a site information page, 0 when absent.
int ParseAlexaRank(const QString &Page);
int ParseAlexaReputation(const QString &Page);
// The number made of the digits between the first marker and the next endMark after it; 0 when
// either is missing, no digit is there or the number does not fit 32 bits.
int NumberBetween(const QString &page, const QString &marker, const QString &endMark);
