#include "ui/qt_translations.h"

#include "ui/qt_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <cstring>

namespace fenwright::ui {

namespace {

struct QtText {
    const char* context;
    const char* source;
    const char8_t* chinese;
};

// Texts of Qt's own contexts that qtbase_zh_CN does not hold; the file dialog's type column shows these.
constexpr QtText kMissingQtTexts[] = {
    {"QAbstractFileIconProvider", "Folder", u8"文件夹"}, {"QAbstractFileIconProvider", "Drive", u8"驱动器"},
    {"QAbstractFileIconProvider", "File", u8"文件"},     {"QAbstractFileIconProvider", "Shortcut", u8"快捷方式"},
    {"QAbstractFileIconProvider", "Unknown", u8"未知"},
};

class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        for (const QtText& text : kMissingQtTexts) {
            if (context != nullptr && source != nullptr && std::strcmp(context, text.context) == 0 &&
                std::strcmp(source, text.source) == 0) {
                return u8q(text.chinese);
            }
        }
        return {};
    }
    bool isEmpty() const override { return false; }
};

// The dialog's model writes its dates in the system locale ("17 Dec 2026"), whatever the program speaks: they
// are written in the program's (Chinese) locale instead.
class LocalDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files != nullptr && role == Qt::DisplayRole && index.column() == kDateColumn) {
            return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kDateColumn = 3;
};

// Qt's file dialog opens 600 pixels wide with its columns cut to a few letters ("CSV...ent", "17 Dec...:08"):
// each dialog gets room, the name column the rest of it.
class FileDialogFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QFileDialog*>(watched) : nullptr;
        if (dialog != nullptr && !dialog->property(kFitted).toBool()) {
            dialog->setProperty(kFitted, true);
            dialog->resize(std::max(dialog->width(), kWidth), dialog->height());
            // the tree view exists only in Qt's own dialog, never in a desktop's native one
            if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                if (dialog->proxyModel() == nullptr) {
                    dialog->setProxyModel(new LocalDates(dialog));
                }
                QHeaderView* header = view->header();
                header->setStretchLastSection(false);
                header->setSectionResizeMode(0, QHeaderView::Stretch);
                for (int column = 1; column < header->count(); ++column) {
                    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
                }
            }
        }
        return false;
    }

private:
    static constexpr const char* kFitted = "fenwrightFitted";
    static constexpr int kWidth = 780;
};

} // namespace

bool installQtTranslations(QCoreApplication& application) {
    // every text of the program is simplified Chinese, whatever the system's locale says; the default locale
    // also picks the Chinese names of file types
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    application.installTranslator(new MissingQtTexts(&application));
    application.installEventFilter(new FileDialogFit(&application));
    auto* translator = new QTranslator(&application);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace fenwright::ui
