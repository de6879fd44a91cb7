#pragma once
// The project model in one include: project, collections, analysis tree, templates.

#include "qvClassesAnalysis.h"
#include "qvClassesCollections.h"
#include "qvClassesKeywords.h"
#include "qvClassesProject.h"
#include "qvClassesServerPaths.h"
#include "qvClassesTemplates.h"
#include "qvClassesTypes.h"
