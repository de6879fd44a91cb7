#pragma once
// Settings of the analyses, each with its key and default in one place: the addresses of the
// outside services they name (scheme and host, no trailing "/"; values of the section
// "Settings", so that a test can point a service at a local server).

#include <QString>

struct TAnalysisSettings {
    QString PageSpeedDocsServer; // "PageSpeedDocsServer": the page speed service's documentation
    QString KnowledgeBaseServer;       // "KnowledgeBaseServer": the maker's knowledge base
    QString KnowledgeBaseServerGerman; // "KnowledgeBaseServerGerman": its German edition
};

// The values as stored now, each one's default where none is stored.
TAnalysisSettings ReadAnalysisSettings();
