// The share dialog, a page of its own: a link to the drawing and the button that copies it
// ("share-button").
#ifndef DESKTOP_HOST_SHARE_DIALOG_H
#define DESKTOP_HOST_SHARE_DIALOG_H

#include <QDialog>

class ShareDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShareDialog(QWidget* parent);
};

#endif  // DESKTOP_HOST_SHARE_DIALOG_H
