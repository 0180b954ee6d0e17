#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Photaria v5"));
    window.resize(800, 600);
    window.show();
    return application.exec();
}
