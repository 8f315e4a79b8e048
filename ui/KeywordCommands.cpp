#include "KeywordCommands.h"

#include "Connection.h"
#include "CurrentSite.h"
#include "MessageBox.h"
#include "RankDatabase.h"

#include <QListWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString NoticeTitle = u"温馨提示"_s;

void showWriteError(QWidget* parent, const QString& what, const Connection& connection)
{
    MessageBox::show(parent, QMessageBox::Warning, u"错误"_s,
                     what + u"：数据库写入失败。\n错误信息："_s + connection.lastError());
}

} // namespace

KeywordCommands::KeywordCommands(QWidget* parent, RankDatabase& database, QListWidget& keywordList,
                                 std::function<void()> keywordsChanged)
    : m_parent(parent), m_database(database), m_keywordList(keywordList),
      m_keywordsChanged(std::move(keywordsChanged))
{}

void KeywordCommands::AddKeywordCommand()
{
    CurrentSite& site = m_database.currentSite();
    // A keyword stored for no site could never be shown or ranked; say so before asking for it.
    if (site.siteId == 0) {
        MessageBox::information(m_parent, NoticeTitle, u"请先在“选择”菜单里选择一个当前网站。"_s);
        return;
    }

    const std::optional<QString> entered =
        MessageBox::getText(m_parent, u"添加关键词"_s, u"请输入您要添加的关键词"_s);
    if (!entered || entered->trimmed().isEmpty())
        return;
    const QString& keyword = *entered;

    Connection& connection = m_database.connection();
    connection.setLastError({});
    const qint64 keywordId = m_database.AddKeyword(site.siteId, keyword);
    if (keywordId == 0) {
        // Without a reason from the database it was a duplicate, which the store has reported.
        if (!connection.lastError().isEmpty())
            showWriteError(m_parent, u"关键词没有添加"_s, connection);
        return;
    }

    // The list shows the keyword as typed; the store keeps it trimmed.
    site.keywords.append({keywordId, keyword});
    auto* item = new QListWidgetItem(keyword);
    item->setData(Qt::UserRole, keywordId);
    m_keywordList.addItem(item);

    MessageBox::information(m_parent, NoticeTitle,
                            u"关键词已经成功添加，如需获取今日的排名数据。请点击 '统计排名'。"_s);
    if (m_keywordsChanged)
        m_keywordsChanged();
}

void KeywordCommands::DeleteKeywordCommand()
{
    const QList<QListWidgetItem*> selected = m_keywordList.selectedItems();
    if (selected.isEmpty()) {
        MessageBox::information(m_parent, NoticeTitle, u"请选择一个要被删除的关键词。"_s);
        return;
    }
    QListWidgetItem* item = selected.constFirst();
    const QString keyword = item->text();
    const qint64 keywordId = item->data(Qt::UserRole).toLongLong();

    // Like every notice of the program this carries the information icon; No is the default
    // because the keyword's whole ranking history goes with it.
    const auto answer = MessageBox::show(m_parent, QMessageBox::Information, NoticeTitle,
                                         u"您选择的关键词是: "_s + keyword + u" 您真的要删除这个关键词吗？"_s,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    if (!m_database.DeleteKeyword(keywordId)) {
        showWriteError(m_parent, u"关键词没有删除"_s, m_database.connection());
        return;
    }

    KeywordList& keywords = m_database.currentSite().keywords;
    const auto entry = std::find_if(keywords.begin(), keywords.end(),
                                    [keywordId](const KeywordEntry& e) { return e.id == keywordId; });
    if (entry != keywords.end())
        keywords.erase(entry);

    MessageBox::information(m_parent, NoticeTitle, u"关键词已经成功删除。"_s);
    delete item;
    if (m_keywordsChanged)
        m_keywordsChanged();
}
