#include "ui/thumbnail_loader.h"

#include <QImageReader>

namespace fenwright::ui {

ThumbnailLoader::ThumbnailLoader(int edge, QObject* parent) : QObject(parent), m_edge(edge) {
    // one thread: thumbnails are small, and the collection job and the window share two cores
    m_pool.setMaxThreadCount(1);
}

ThumbnailLoader::~ThumbnailLoader() {
    m_pool.clear();
    m_pool.waitForDone();
}

void ThumbnailLoader::request(const QString& path) {
    if (m_pending.contains(path)) {
        return;
    }
    m_pending.insert(path);
    m_pool.start([this, path, edge = m_edge] {
        const QImage image = makeThumbnail(path, edge);
        // the loader lives until this task has ended (its destructor waits), so the call is safe to queue
        QMetaObject::invokeMethod(
            this,
            [this, path, image] {
                m_pending.remove(path);
                emit loaded(path, image);
            },
            Qt::QueuedConnection);
    });
}

void ThumbnailLoader::waitForDone() {
    m_pool.waitForDone();
}

QImage ThumbnailLoader::makeThumbnail(const QString& path, int edge) {
    QImageReader reader(path);
    // ".tbi" files carry their pictures under a name that says nothing of the format
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > edge || size.height() > edge)) {
        reader.setScaledSize(size.scaled(edge, edge, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // small pictures are drawn up to the edge too, so a row or the phone column shows them at the size it has
    if (!image.isNull() && image.width() != edge && image.height() != edge) {
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace fenwright::ui
