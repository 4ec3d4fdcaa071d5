#pragma once

#include "media/picture_folders.h"
#include "package/wizard_options.h"
#include "ui/app_context.h"

#include <QDialog>
#include <QFutureWatcher>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWebEngineView;

namespace fenwright::ui {

// "生成向导": shown modally before every job. The first tab chooses the transforms, the second the upload of
// description images to the seller's picture space, with the picture space's own page to log in on. "确认"
// checks the choices and keeps them as a whole new set of options; "取消" and the close box start nothing.
class WizardWindow : public QDialog {
    Q_OBJECT
public:
    WizardWindow(std::string pictureSpaceHost, MessagePresenter showMessage, QWidget* parent = nullptr);
    ~WizardWindow() override;

    // Sets the controls to options (the last confirmed ones); with the upload ticked the folder box is refreshed at
    // once and shows options' folder when the picture space still has it.
    void showOptions(const package::WizardOptions& options);

    // The options of the "确认" that closed the window.
    const package::WizardOptions& options() const { return m_options; }

    QTabWidget* tabs() const { return m_tabs; }
    QCheckBox* removeBrandWordsBox() const { return m_removeBrandWords; }
    QCheckBox* hiddenLinkBox() const { return m_hiddenLink; }
    QCheckBox* swapImagesBox() const { return m_swapImages; }
    QCheckBox* brandToOtherBox() const { return m_brandToOther; }
    QCheckBox* priceRuleBox() const { return m_priceRule; }
    QComboBox* operatorBox() const { return m_operator; }
    QLineEdit* amountEdit() const { return m_amount; }
    QComboBox* roundingBox() const { return m_rounding; }
    QCheckBox* uploadBox() const { return m_upload; }
    QCheckBox* deleteProtectedBox() const { return m_deleteProtected; }
    QPushButton* refreshButton() const { return m_refresh; }
    QComboBox* folderBox() const { return m_folders; }
    QCheckBox* publicBox() const { return m_public; }
    QCheckBox* watermarkBox() const { return m_watermark; }
    QWebEngineView* browser() const { return m_browser; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // "刷新" has filled the folder box.
    void foldersRefreshed();

private:
    QWidget* buildTransformTab();
    QWidget* buildUploadTab();
    void enableUploadGroup(bool enabled);
    void refreshFolders();
    void showFolders(const media::PictureFolders& folders);
    void confirm();
    void refuse(const char8_t* message);

    std::string m_pictureSpaceHost;
    MessagePresenter m_showMessage;
    package::WizardOptions m_options;
    std::vector<std::string> m_folderIds; // `folderIds`: the id of each entry of the folder box
    std::string m_shownFolderId;          // the folder to select when the box is next filled
    QFutureWatcher<media::PictureFolders> m_refreshing;

    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_removeBrandWords = nullptr;
    QCheckBox* m_hiddenLink = nullptr;
    QCheckBox* m_swapImages = nullptr;
    QCheckBox* m_brandToOther = nullptr;
    QCheckBox* m_priceRule = nullptr;
    QComboBox* m_operator = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_rounding = nullptr;
    QCheckBox* m_upload = nullptr;
    QCheckBox* m_deleteProtected = nullptr;
    QPushButton* m_refresh = nullptr;
    QComboBox* m_folders = nullptr;
    QCheckBox* m_public = nullptr;
    QCheckBox* m_watermark = nullptr;
    QWebEngineView* m_browser = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace fenwright::ui
