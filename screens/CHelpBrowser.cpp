// CHelpBrowser.cpp - the help viewer confined to its folder.
#include "CHelpBrowser.h"

#include <QDir>
#include <QFileInfo>

// Shows help pages and passes each link and resource request through Inside, which turns a URL
// into a canonical file path or an empty string. Automatic link opening is off, so a click arrives
// in OnAnchor, which decides whether to load. A folder that doesn't exist gives an empty m_folder,
// and then every lookup is refused.
CHelpBrowser::CHelpBrowser(const QString& folder, QWidget* parent)
    : QTextBrowser(parent), m_folder(QFileInfo(folder).canonicalFilePath()) {
    setOpenExternalLinks(false);
    setOpenLinks(false);
    setSearchPaths({m_folder});
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, &CHelpBrowser::OnAnchor);
}

QString CHelpBrowser::Inside(const QUrl& url) const {
    if (m_folder.isEmpty()) return {};
    if (!url.scheme().isEmpty() && url.scheme() != "file") return {};
    QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    if (path.isEmpty()) return {};
    if (QFileInfo(path).isRelative()) {
        // Relative to the page shown now, else to the folder.
        const QUrl current = source();
        const QString base = current.isLocalFile() ? QFileInfo(current.toLocalFile()).absolutePath() : m_folder;
        path = QDir(base).filePath(path);
    }
    // Resolves ".." and symbolic links before the folder test, and gives an empty string for a
    // missing file.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile()) return {};
    // The added slash keeps a sibling out: with the folder /a/help, /a/help2/x.html would
    // otherwise match.
    if (!canonical.startsWith(m_folder + "/")) return {};
    return canonical;
}

bool CHelpBrowser::ShowPage(const QString& relativePath) {
    const QString page = Inside(QUrl(relativePath));
    if (page.isEmpty()) return false;
    setSource(QUrl::fromLocalFile(page));
    return true;
}

void CHelpBrowser::OnAnchor(const QUrl& url) {
    // A bare "#name" link has no path to look up, so it scrolls within the current page.
    if (url.hasFragment() && url.path().isEmpty()) {
        scrollToAnchor(url.fragment());
        return;
    }
    const QString page = Inside(url.adjusted(QUrl::RemoveFragment));
    if (page.isEmpty()) return;  // leaves the help folder: ignored
    QUrl target = QUrl::fromLocalFile(page);
    target.setFragment(url.fragment());
    setSource(target);
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
    if (Inside(name).isEmpty()) return {};
    return QTextBrowser::loadResource(type, QUrl::fromLocalFile(Inside(name)));
}
