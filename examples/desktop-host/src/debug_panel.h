// "Why didn't it show?": every experience of this run with DescribeExperience's verdict, where
// its machine stands and its counters, and the library's log.
#ifndef DESKTOP_HOST_DEBUG_PANEL_H
#define DESKTOP_HOST_DEBUG_PANEL_H

#include <QDockWidget>

class ExperienceClient;
class QPlainTextEdit;
class QTreeWidget;

class DebugPanel : public QDockWidget {
    Q_OBJECT
public:
    DebugPanel(ExperienceClient& client, QWidget* parent);

    // The rows as shown: SMID, verdict, awaited context, sessions.
    QTreeWidget* experiences() const { return experiences_; }

private:
    void refresh();

    ExperienceClient& client_;
    QTreeWidget* experiences_;
    QPlainTextEdit* log_;
};

#endif  // DESKTOP_HOST_DEBUG_PANEL_H
