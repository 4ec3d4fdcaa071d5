#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

namespace fenwright::ui {

// Makes small pictures of picture files on threads of its own, never on the window's: a request returns at once
// and `loaded` arrives on the loader's thread later (a file that is no picture gives a null image). Pending work
// is dropped, and running work waited for, when the loader is destroyed, so no result outlives it.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(int edge, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // Asks for the thumbnail of a file once; a second request for the same file while it is under way does nothing.
    void request(const QString& path);
    // Waits until every requested thumbnail has been made (its `loaded` is then queued).
    void waitForDone();

    // The picture scaled to fit edge × edge (up or down); null when the file is no picture. Safe on any thread.
    static QImage makeThumbnail(const QString& path, int edge);

signals:
    void loaded(const QString& path, const QImage& image);

private:
    int m_edge;
    QSet<QString> m_pending;
    QThreadPool m_pool;
};

} // namespace fenwright::ui
