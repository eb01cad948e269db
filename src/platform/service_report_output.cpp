/*
 * Asks the operator for a time range in a modal dialog built from a Designer form, and renders
 * HTML rich text into an A4 PDF file. TimeRangeDialog fills both date-time edits from UTC
 * milliseconds and enables OK only while the start is not after the end. On acceptance it writes
 * back bounds in whole seconds. WritePdf opens the file, lets a QPdfWriter print a QTextDocument
 * into it, then closes the file and reports any error string.
 */
#include "platform/service_report_output.h"

#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QTextDocument>

#include "platform/dialog_parent.h"
#include "ui_time_range_dialog.h"

namespace platform {

namespace {

// The writer's resolution in dots per inch, against which the document is laid out on the page.
constexpr int kResolutionDpi = 300;

QString Q(const std::string& s) {
  return QString::fromUtf8(s.c_str());
}

}  // namespace

int TimeRangeDialog(const std::string& heading, std::int64_t* fromMs, std::int64_t* toMs) {
  QDialog dialog(detail::DialogParent());
  Ui::TimeRangeDialog form;
  form.setupUi(&dialog);
  form.TMrangeUnit->setText(Q(heading));
  dialog.setAccessibleDescription(Q(heading));
  form.DTrangeFrom->setDateTime(QDateTime::fromMSecsSinceEpoch(*fromMs));
  form.DTrangeTo->setDateTime(QDateTime::fromMSecsSinceEpoch(*toMs));
  QPushButton* ok = form.buttons->button(QDialogButtonBox::Ok);
  ok->setDefault(true);
  // Both edits are connected to this check, so changing either end re-evaluates it; equal ends
  // keep OK enabled.
  const auto checkOrder = [&form, ok] {
    ok->setEnabled(form.DTrangeFrom->dateTime() <= form.DTrangeTo->dateTime());
  };
  QObject::connect(form.DTrangeFrom, &QDateTimeEdit::dateTimeChanged, &dialog, checkOrder);
  QObject::connect(form.DTrangeTo, &QDateTimeEdit::dateTimeChanged, &dialog, checkOrder);
  form.DTrangeFrom->setFocus();
  if (dialog.exec() != QDialog::Accepted) return 0;
  // The edits show whole seconds: the range runs from the first one shown to the end of the last.
  *fromMs = form.DTrangeFrom->dateTime().toSecsSinceEpoch() * 1000;
  *toMs = form.DTrangeTo->dateTime().toSecsSinceEpoch() * 1000 + 999;
  return 1;
}

bool WritePdf(const std::string& html, const std::string& title, const std::string& path,
              std::string* error) {
  QFile file(Q(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *error = file.errorString().toStdString();
    return false;
  }
  {
    // The writer lives only inside this scope, so it is destroyed before file.close() and its
    // output is complete when the file's error state is checked.
    QPdfWriter pdf(&file);
    pdf.setTitle(Q(title));
    pdf.setCreator(QStringLiteral("orvane-user"));
    pdf.setResolution(kResolutionDpi);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QTextDocument document;
    document.setHtml(Q(html));
    document.print(&pdf);
  }  // the writer finishes the file as it goes
  file.close();
  if (file.error() != QFileDevice::NoError) {
    *error = file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace platform
