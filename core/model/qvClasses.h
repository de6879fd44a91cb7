#pragma once
// The project model in one include: project, collections, analysis tree, templates.

#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesKeywords.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesServerPaths.h"
#include "model/qvClassesTemplates.h"
#include "model/qvClassesTypes.h"
