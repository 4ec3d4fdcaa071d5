/*
 * Writes programIconImage at each size in kProgramIconSizes to the hicolor layout under the given
 * folder. It returns 2 for a wrong argument count, 1 at the first folder or file it cannot create,
 * and 0 once all sizes are written.
 */
#include "ui/icons.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

// Writes the program's icon in every usual size as DIR/hicolor/NxN/apps/NAME.png, for the desktop's menus.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fenwright_icon_writer DIR NAME\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : fenwright::ui::kProgramIconSizes) {
        // For size 48 this gives DIR/hicolor/48x48/apps.
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) ||
            !fenwright::ui::programIconImage(size).save(folder + QStringLiteral("/") + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "fenwright_icon_writer: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
