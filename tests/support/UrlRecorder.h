#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace vornsys::testing {

// Stands in for the desktop's URL opener (QDesktopServices::setUrlHandler(scheme, recorder,
// "open")): records what the program asked to open instead of starting a browser or viewer.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

}  // namespace vornsys::testing
