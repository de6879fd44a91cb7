#pragma once
// The analysis tree as the website analysis shows and runs it: which items have a node (the
// exclusion list and untitled checks have none), which are selected for the next run (the
// node is checked), and the rebuild from the catalogue that every view does when it receives a
// project. The view keeps the items' Checked flags equal to its nodes, so the run reads the
// selection from the items alone.

class TQVProject;
class TsviValueItem;

namespace qvAnalysis {

// A group shows unless it is excluded; a check unless it or its group is excluded or it has no
// title; a finding whenever its check shows.
bool HasTreeNode(const TsviValueItem *item);
// A check that shows, is Checked and can run for the project (not Disabled).
bool IsCheckSelected(const TsviValueItem *check);
// A group with a selected check (its node checked or mixed).
bool IsGroupSelected(const TsviValueItem *group);
// The checks that show, and of those the selected ones.
int ShownChecksCount(const TQVProject &project);
int SelectedChecksCount(const TQVProject &project);

// Brings the project's analysis to the fixed tree, fills every group and check from the
// catalogue (texts in the current language, Disabled for a local project) and sets each
// group's Checked from its checks.
void RebuildAnalysisTree(TQVProject &project);

} // namespace qvAnalysis
