// The floor for the program's start-up (bench/startup-bench): a Qt Widgets
// program that shows an empty main window of the program's size and idles.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
