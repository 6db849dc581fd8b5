// The smallest Qt Widgets program that shows a dialog: what the start-up time and the memory
// of Velstrom's own window are measured against.

#include <QApplication>
#include <QDialog>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Minimal Qt Dialog");
    dialog.resize(600, 400);
    QLabel label("Minimal", &dialog);
    dialog.show();
    return application.exec();
}
