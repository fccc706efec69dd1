// Assistive tools see the result list as a table of cells, the headword and
// the file of every row, as they see any list of the toolkit's own.
#ifndef ZEK_APP_QT_RESULT_VIEW_ACCESSIBLE_H_
#define ZEK_APP_QT_RESULT_VIEW_ACCESSIBLE_H_

namespace zek::qt {

// Makes ResultView's table interface known to Qt; once per process is
// enough, more calls do nothing.
void InstallResultViewAccessibility();

}  // namespace zek::qt

#endif  // ZEK_APP_QT_RESULT_VIEW_ACCESSIBLE_H_
