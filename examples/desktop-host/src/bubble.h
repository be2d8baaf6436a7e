// What an action looks like on screen: a coachmark (a bubble pointing at a widget, with a title,
// a body and a picture), a tooltip (a small bubble at a widget) or a toast (a note in the corner of
// the main window that goes by itself).
//
// A bubble is a child of its anchor's window and follows the anchor: it moves with it and closes
// when the anchor is hidden (the user left the page it was about). A toast closes by itself.
#ifndef DESKTOP_HOST_BUBBLE_H
#define DESKTOP_HOST_BUBBLE_H

#include <QFrame>
#include <QJsonArray>
#include <QPointer>
#include <QString>

class QLabel;
class QVBoxLayout;

class Bubble : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Coachmark, Tooltip, Toast };

    // anchor: the widget it points at (for a toast, the area in whose corner it sits).
    // buttons: the action's "buttons", each {"label", optional "event"}.
    Bubble(Kind kind, QWidget* anchor, const QString& title, const QString& body, const QJsonArray& buttons);

    Kind kind() const { return kind_; }
    QWidget* anchor() const { return anchor_; }
    QString title() const { return title_; }
    // The local file shown as the picture, "" while there is none.
    QString picturePath() const { return picturePath_; }
    // Shows the picture; false (and none shown) when the file is not a picture.
    bool setPicture(const QString& localPath);
    void place();

signals:
    // A button with an "event" was pressed; the bubble closes itself afterwards.
    void buttonPressed(const QString& event, const QString& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind kind_;
    QPointer<QWidget> anchor_;
    QString title_;
    QString picturePath_;
    QLabel* picture_;
};

#endif  // DESKTOP_HOST_BUBBLE_H
