// CHelpBrowser.h - the help viewer: HTML pages of one folder, nothing else.
//
// Pages, images and style sheets are read only from inside the help folder;
// a link that leaves it (another folder, a URL with a scheme other than a
// local file) is ignored, and nothing is ever fetched from the network.
#ifndef TAVIMO_SCREENS_CHELPBROWSER_H
#define TAVIMO_SCREENS_CHELPBROWSER_H

#include <QTextBrowser>

class CHelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    /// folder: the help folder (absolute).
    CHelpBrowser(const QString& folder, QWidget* parent = nullptr);

    /// Shows a page of the folder; false (nothing changed) for a page that
    /// is missing or lies outside it.
    bool ShowPage(const QString& relativePath);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    /// The canonical path of url inside the folder, or "" when it lies outside.
    QString Inside(const QUrl& url) const;
    void OnAnchor(const QUrl& url);

    QString m_folder;  // canonical
};

#endif
