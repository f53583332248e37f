#include "src/views/Adapters/BillOfMaterialsAdapter.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/FileReplacer.h"
#include "src/data/BOMTableModel/BOMTableModel.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/TreeIterT.h"
#include "src/data/Venue.h"
#include "src/views/Tabs/BaseComponents/FileNameFromPath.h"
#include "src/views/Tabs/BaseComponents/WarningMessage.h"

namespace vornsys {

namespace {

std::string utf8(QString const& text) { return text.toUtf8().toStdString(); }

#ifdef Q_OS_UNIX
// Whether the folder is a real folder (not a link to one) of this user that no one else
// can write to: only then can no one plant a link under the page's fixed name.
bool isPrivateFolder(QString const& path) {
  struct stat info {};
  if (lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool makePrivateFolder(QString const& path) {
  // Made with its final rights at once, so it is never open to others in between.
  mkdir(QFile::encodeName(path).constData(), S_IRWXU);
  return isPrivateFolder(path);
}
#else
bool makePrivateFolder(QString const& path) { return QDir().mkpath(path); }
#endif

// Replaces every occurrence of `what`, going on after the inserted text so that an
// inserted reference is never escaped again.
void replaceAll(std::string& text, std::string const& what, std::string const& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Adds a module's items to the project's bill. A bill merges an item it already holds by
// raising its count by one; a module that lists a part several times (two link plates)
// must raise the total by all of them, so the merge is repeated for the item's count.
void addModuleBill(acoustics::BOM& total, acoustics::BOM const& module) {
  for (acoustics::BOMInfo const& item : module.getItems()) {
    const auto& held = total.getItems();
    const bool known = std::find(held.begin(), held.end(), item) != held.end();
    total.addItem(item);
    if (known)
      for (int32_t more = 1; more < item.count; ++more) total.addItem(item);
  }
}

}  // namespace

BillOfMaterialsAdapter::BillOfMaterialsAdapter(QObject* parent) : AdapterBase(parent) {
  tableView_ = qobject_cast<QTableView*>(parent);
  CheckAlloc(tableView_);
  model_ = qobject_cast<BOMTableModel*>(tableView_->model());
  CheckAlloc(model_);
}

BillOfMaterialsAdapter::~BillOfMaterialsAdapter() = default;

void BillOfMaterialsAdapter::load() {
  // Without a venue the report keeps the last bill and header rather than showing a
  // half-updated mix.
  if (!collectBillOfMaterials()) return;
  loadHeader();
}

bool BillOfMaterialsAdapter::collectBillOfMaterials() {
  Venue* venue = ProjectDefinition::instance()->venue();
  Node::Ptr root = venue ? venue->rootNode() : Node::Ptr();
  if (!root) {
    DuskwrenLogger::instance()->logStdEx(std::logic_error("Venue Root Node was null"), __FILE__, "load", __LINE__);
    return false;
  }
  acoustics::BOM bom;
  // Only modules carry parts; the arrays, surfaces and the root contribute nothing.
  for (TreeIterT<Node::Ptr> it(root); it.current; ++it) {
    if (auto module = std::dynamic_pointer_cast<LoudspeakerNode>(it.current)) addModuleBill(bom, module->getBOM());
  }
  model_->load(bom);
  return true;
}

void BillOfMaterialsAdapter::loadHeader() {
  ProjectDefinition* project = ProjectDefinition::instance();
  title_ = fileNameFromPath(project->fileName());
  if (title_.isEmpty()) title_ = project->fileModified() ? tr("UntitledProject") : tr("Kestova");
  ProjectSettings* settings = project->projectSettings();
  designer_ = settings->designer();
  venue_ = settings->venue();
  version_ = settings->version();
  notes_ = settings->notes();
}

QString BillOfMaterialsAdapter::clipboardText() const {
  QString text = title_ + "\n";
  text += tr("Venue:") + "\t" + venue_ + "\n";
  text += tr("Designer:") + "\t" + designer_ + "\n";
  text += tr("Version:") + "\t" + version_ + "\n";
  text += tr("Notes:") + "\t" + notes_ + "\n\n";
  text += "ITEM\tSKU\tDESCRIPTION\tQUANTITY\n";
  for (unsigned i = 0; i < model_->numberOfBomInfoObjects(); ++i) {
    const acoustics::BOMInfo& item = model_->getBomInfo(i);
    text += QString::fromStdString(item.name) + "\t" + QString::fromStdString(item.sku) + "\t" +
            QString::fromStdString(item.description) + "\t" + QString::number(item.count) + "\n";
  }
  return text;
}

void BillOfMaterialsAdapter::buttonCopyClicked() {
  load();
  try {
    QClipboard* clipboard = QApplication::clipboard();
    try {
      CheckAlloc(clipboard);
    } catch (std::exception const& e) {
      DuskwrenLogger::instance()->logStdEx(e, __FILE__, "buttonCopyClicked", __LINE__);
      return;
    }
    clipboard->setText(clipboardText(), QClipboard::Clipboard);
  } catch (std::exception const& e) {
    DuskwrenLogger::instance()->logStdEx(e, __FILE__, "buttonCopyClicked", __LINE__);
  } catch (...) {
    DuskwrenLogger::instance()->logUnkEx(__FILE__, "buttonCopyClicked", __LINE__);
  }
}

QString BillOfMaterialsAdapter::previewFolder() {
  // The user's runtime folder is the user's alone; the temporary folder is everyone's, so
  // a folder there carries the user's id, and another user's folder of that name is
  // refused rather than used.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QString folder = runtime + QStringLiteral("/Kestova");
  if (runtime.isEmpty()) {
#ifdef Q_OS_UNIX
    folder = QDir::tempPath() + QStringLiteral("/Kestova-") + QString::number(geteuid());
#else
    folder = QDir::tempPath() + QStringLiteral("/Kestova");
#endif
  }
  return makePrivateFolder(folder) ? QDir::toNativeSeparators(folder) : QString();
}

QString BillOfMaterialsAdapter::previewPath() {
  const QString folder = previewFolder();
  return folder.isEmpty() ? QString() : folder + QDir::separator() + tr("Report Preview.html");
}

void BillOfMaterialsAdapter::buttonPreviewClicked() {
  load();
  const QString path = previewPath();
  if (path.isEmpty() || !writePreview(path)) {
    showWarningMessage(tr("Failed to preview the Bill of Materials"), tr("Failed Preview"));
    return;
  }
  // A URL built from the local path keeps "#" or "?" in folder names part of the path and
  // gives "file:///" followed by the path on every platform. Without a browser nothing
  // would show at all: say so.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
    showWarningMessage(tr("Unable to open %1").arg(QDir::toNativeSeparators(path)), tr("WARNING"));
  }
}

bool BillOfMaterialsAdapter::writePreview(QString const& path) const {
  // A page cut short by a full disk must not be opened as if it were the report; the one
  // shown before stays whole.
  const std::string page = formatAsHtml();
  const QByteArray bytes(page.data(), static_cast<int>(page.size()));
  return FileReplacer::Write(path, bytes).written();
}

std::string BillOfMaterialsAdapter::formatAsHtml() const {
  static const char* const kHeaderCell[BOMTableModel::kColumns] = {
      "<th style='border: 1px solid black; width: 100px;'>", "<th style='border: 1px solid black; width: 100px;'>",
      "<th style='border: 1px solid black;'>", "<th style='border: 1px solid black; width: 50px;'>"};
  auto label = [](QString const& name, QString const& value) {
    return "<span>" + utf8(name) + "</span> &nbsp;" + convertStringToHtml(utf8(value)) + "<br/>\n";
  };
  std::string page = "<!doctype html>\n";
  page += "<html> <body  style='font-family: \"Gotham Book\", Gotham, serif'>\n";
  page += "<h1 style='text-align: center'> " + convertStringToHtml(utf8(title_)) + "</h1>\n";
  page += "<br/>\n";
  page += label(tr("Venue:"), venue_);
  page += label(tr("Designer:"), designer_);
  page += label(tr("Version:"), version_);
  page += label(tr("Notes:"), notes_);
  page += "<br/>\n";
  page += "<table style='border-collapse: collapse; border: 1px solid black; width: 99%;'>\n";
  page += "<tr style='background-color: black; color: white;'>";
  for (int column = 0; column < BOMTableModel::kColumns; ++column) {
    page += kHeaderCell[column];
    page += convertStringToHtml(utf8(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
    page += "</th>";
  }
  page += "</tr>\n";
  for (unsigned i = 0; i < model_->numberOfBomInfoObjects(); ++i) {
    const acoustics::BOMInfo& item = model_->getBomInfo(i);
    page += "<tr>";
    page += "<td style='border: 1px solid black; width: 100px;'>" + convertStringToHtml(item.name) + "</td>";
    page += "<td style='border: 1px solid black; width: 150px'>" + convertStringToHtml(item.sku) + "</td>";
    page += "<td style='border: 1px solid black;'>" + convertStringToHtml(item.description) + "</td>";
    page += "<td style='text-align: center; border: 1px solid black; width: 50px;'>" + std::to_string(item.count) +
            "</td>";
    page += "</tr>\n";
  }
  page += "</table>\n";
  page += "</body> </html>\n";
  return page;
}

std::string BillOfMaterialsAdapter::convertStringToHtml(std::string const& text) {
  // References end in ";" so that a ";" right after an escaped character stays visible,
  // and quotes are escaped too so the text is also safe inside an attribute value.
  std::string escaped = text;
  replaceAll(escaped, "&", "&amp;");
  replaceAll(escaped, "<", "&lt;");
  replaceAll(escaped, ">", "&gt;");
  replaceAll(escaped, "\"", "&quot;");
  replaceAll(escaped, "'", "&#39;");
  return escaped;
}

}  // namespace vornsys
