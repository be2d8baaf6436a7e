#include "main_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "action_presenter.h"
#include "debug_panel.h"
#include "experience_client.h"
#include "share_dialog.h"

namespace {

// A sheet to draw on with the mouse.
class Canvas : public QWidget {
public:
    Canvas() {
        setObjectName("canvas");
        setMinimumSize(420, 300);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(QColor("#1f3b63"), 3));
        painter.drawPath(strokes_);
    }
    void mousePressEvent(QMouseEvent* event) override { strokes_.moveTo(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        strokes_.lineTo(event->position());
        update();
    }

private:
    QPainterPath strokes_;
};

QWidget* HomePage(MainWindow& window) {
    auto* page = new QWidget;
    page->setObjectName("home");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QObject::tr("<h2>Recent drawings</h2><p>Nothing here yet.</p>")));
    auto* create = new QPushButton(QObject::tr("New drawing"));
    create->setObjectName("new-drawing-button");
    QObject::connect(create, &QPushButton::clicked, &window,
                     [&window] { window.navigate("editor", "home"); });
    layout->addWidget(create, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget* EditorPage(MainWindow& window, ExperienceClient& client) {
    auto* page = new QWidget;
    page->setObjectName("editor");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new Canvas, 1);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QObject::tr("Save"));
    save->setObjectName("save-button");
    // Saving is a moment of its own: a context, after which the editor's context holds again.
    QObject::connect(save, &QPushButton::clicked, &window, [&client] {
        client.enterContext("document-saved");
        client.enterContext("editor");
    });
    auto* share = new QPushButton(QObject::tr("Share…"));
    share->setObjectName("share-dialog-button");
    QObject::connect(share, &QPushButton::clicked, &window,
                     [&window] { window.navigate("share-dialog", "editor"); });
    buttons->addWidget(save);
    buttons->addWidget(share);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

}  // namespace

MainWindow::MainWindow(ExperienceClient& client) : client_(client) {
    setWindowTitle(tr("Zentu Draw"));
    resize(1180, 680);
    auto* toolbar = addToolBar(tr("Pages"));
    toolbar->setObjectName("toolbar");
    toolbar->setMovable(false);
    toolbar->addAction(tr("Home"), this, [this] { navigate("home", "toolbar"); });
    toolbar->addAction(tr("Editor"), this, [this] { navigate("editor", "toolbar"); });
    toolbar->addAction(tr("Share…"), this, [this] { navigate("share-dialog", "toolbar"); });

    pages_ = new QStackedWidget;
    pages_->setObjectName("pages");
    pages_->addWidget(HomePage(*this));
    pages_->addWidget(EditorPage(*this, client_));
    setCentralWidget(pages_);

    shareDialog_ = new ShareDialog(this);
    // Closing it returns to the page underneath, and to its context.
    connect(shareDialog_, &QDialog::rejected, this, [this] { enterPage(currentPage(), "share-dialog"); });

    debugPanel_ = new DebugPanel(client_, this);
    addDockWidget(Qt::RightDockWidgetArea, debugPanel_);
    presenter_ = new ActionPresenter(client_, *this);
}

// The dialog closes with the window; that is no return to the page underneath.
MainWindow::~MainWindow() {
    disconnect(shareDialog_, nullptr, this, nullptr);
}

QString MainWindow::currentPage() const {
    return pages_->currentWidget()->objectName();
}

void MainWindow::navigate(const QString& page, const QString& via) {
    if (page == "share-dialog") {
        pages_->setCurrentIndex(1);  // shared from the editor
        // Not exec(): a nested event loop would deliver replies and timers, and so SDK calls,
        // in the middle of whatever called navigate().
        shareDialog_->show();
        shareDialog_->raise();
        enterPage(page, via);
        return;
    }
    QWidget* target = findChild<QWidget*>(page);
    if (!target || pages_->indexOf(target) < 0) {
        emit client_.logged("No page \"" + page + "\" to go to");
        return;
    }
    shareDialog_->hide();
    pages_->setCurrentWidget(target);
    enterPage(page, via);
}

// The page's event first, then its context: an experience that ends on this context counts its
// completion now, and the event still reaches it while it can complete.
void MainWindow::enterPage(const QString& page, const QString& via) {
    client_.reportPageEvent(page == "share-dialog" ? "share-opened" : page + "-opened", "via=" + via);
    client_.enterContext(page);
}
