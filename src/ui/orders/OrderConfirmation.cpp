/*
 * Supplies the order confirmation of core with what needs Qt: ConfirmFromWindow fills a
 * ConfirmServices with functions that write and print the report, open addresses and files and
 * send mails, then runs ConfirmOrder with it on the calling thread.
 */
#include "ui/orders/OrderConfirmation.h"

#include "ui/app/DesktopOpen.h"
#include "ui/app/WaitCursor.h"
#include "ui/orders/MailSendDialog.h"
#include "ui/orders/OrderReport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace quorvi::ui {

bool OpenInBrowser(const std::string& url) {
  const QString address = QString::fromStdString(url);
  if (DesktopOpenUrl()(QUrl(address)))
    return true;
  // The customer can still paste the address by hand; false tells the caller that no page opened.
  QGuiApplication::clipboard()->setText(address);
  return false;
}

orders::ConfirmResult ConfirmFromWindow(QWidget* parent, orders::OrderEditor& editor,
                                        const orders::SchoolReceipt& school) {
  orders::ConfirmServices services;
  services.WritePdf = [](const orders::OrderReportData& data, const std::filesystem::path& file, std::string& error) {
    return WriteOrderPdf(data, file, error);
  };
  services.Print = [](const orders::OrderReportData& data) {
    std::string error;
    return PrintOrderReport(data, error);
  };
  services.OpenUrl = OpenInBrowser;
  services.OpenFile = [](const std::filesystem::path& file) {
    return DesktopOpenUrl()(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  };
  services.SendMail = [parent](const std::string& what, const orders::MailSend& send,
                               const std::function<void()>& accepted) {
    return RunMailSend(parent, what, send, accepted);
  };
  // Lives until ConfirmOrder has returned or thrown.
  TWaitCursor wait;
  return orders::ConfirmOrder(editor, school, services);
}

} // namespace quorvi::ui
