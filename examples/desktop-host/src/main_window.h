// The application's window: the home page, the editor and the share dialog. Moving between them
// reports the page's own event ("home-opened", "editor-opened", "share-opened") and its context
// ("home", "editor", "share-dialog") to the library.
#ifndef DESKTOP_HOST_MAIN_WINDOW_H
#define DESKTOP_HOST_MAIN_WINDOW_H

#include <QMainWindow>
#include <QString>

class ActionPresenter;
class DebugPanel;
class ExperienceClient;
class QStackedWidget;
class ShareDialog;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // client: outlives the window.
    explicit MainWindow(ExperienceClient& client);
    ~MainWindow() override;

    // "home", "editor" or "share-dialog" (opened over the editor); via: what led there, passed
    // on as the event's text ("via=toolbar").
    void navigate(const QString& page, const QString& via);
    QString currentPage() const;

    ActionPresenter& presenter() const { return *presenter_; }
    DebugPanel& debugPanel() const { return *debugPanel_; }
    ShareDialog& shareDialog() const { return *shareDialog_; }

private:
    void enterPage(const QString& page, const QString& via);

    ExperienceClient& client_;
    QStackedWidget* pages_;
    ShareDialog* shareDialog_;
    DebugPanel* debugPanel_;
    ActionPresenter* presenter_;
};

#endif  // DESKTOP_HOST_MAIN_WINDOW_H
