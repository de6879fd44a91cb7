#pragma once
// What the fake world answers for a site value run in which every factor of site 1 succeeds.

#include "FakeSiteValueWorld.h"

#include <QDate>
#include <QDateTime>

#include <string>

// A reply of the check or the post: date, rating, "rank/total".
inline std::string Reply(const QDateTime &date, int rating, const char *rank)
{
    return date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString() + "\r\n" + std::to_string(rating) + "\r\n"
           + rank + "\r\n";
}

// Answers that make every factor of site 1 succeed, worth 315 of the 720 points (a rating of
// 437,500); the service's post reply ranks the site 12 of 3456.
inline void AnswerForAFullRun(qv::test::FakeSiteValueWorld &world)
{
    world.pageRank = "3";
    world.directoryHits = 1;
    world.registered = QDate::currentDate().addDays(-2050).toString(Qt::ISODate).toStdString();
    world.trafficRank = "1,000,000";
    world.reputation = "100";
    world.domainAuthority = 16;
    world.linkCount = 1;
    world.deliciousCount = "100";
    world.linkArenaCount = "100";
    world.sitePages[1] = "<!DOCTYPE html><html><head><title>Shop</title></head><body><p>Forty characters of"
                         " plain text go here.</p><img src=\"/logo.png\" alt=\"Logo\" width=\"10\" height=\"10\">"
                         "</body></html>";
    world.robots[1] = "Sitemap: " + world.server.urlStd("/sitemap-ok.xml") + "\n";
    world.checkReply = "unknown site"; // fewer than three lines: the check fails, the run goes on
    world.dataReply = "<SVIDocument><SVIHeader><LastUpdated>2001-02-03 04:05:06</LastUpdated></SVIHeader>"
                      "<SVIData><SocialBookmaring><SubItems><LinkArena value=\"9\"/></SubItems></SocialBookmaring>"
                      "</SVIData></SVIDocument>";
    world.postReply = Reply(QDateTime::currentDateTime(), 437500, "12/3456");
}
