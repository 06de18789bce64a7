// VrFileDialog: a dialog box around one file selector that keeps its size, list style and
// hidden-files choice in the settings group "File Dialog".
#pragma once

#include "VrDialogBox.h"
#include "VrFileSelector.h"

class VrFileDialog : public VrDialogBox {
    VR_DECLARE(VrFileDialog)

public:
    // For the class factory before load.
    VrFileDialog() = default;
    VrFileDialog(VrWindow* ownerWindow, const VrString& title, uint32_t opts = 0, int32_t x = 0, int32_t y = 0,
                 int32_t w = 500, int32_t h = 300);
    VrFileDialog(VrApp* application, const VrString& title, uint32_t opts = 0, int32_t x = 0, int32_t y = 0,
                 int32_t w = 500, int32_t h = 300);
    ~VrFileDialog() override;

    // Hides the dialog and writes its size, list style and hidden-files choice.
    void hide() override;

    void setFilename(const VrString& path);
    VrString getFilename() const;
    std::vector<VrString> getFilenames() const;
    void setDirectory(const VrString& path);
    VrString getDirectory() const;
    void setPattern(const VrString& text);
    VrString getPattern() const;
    void setPatternList(const std::vector<VrString>& patterns);
    void setSelectMode(uint32_t mode);
    uint32_t getSelectMode() const;

    VrFileSelector* getSelector() const { return selector; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    // The settings group the dialog keeps its choices in.
    static constexpr const char* SettingsGroup = "File Dialog";

protected:
    void checkLoaded(const VrLoadCheck& check) const override;

private:
    void build(int32_t w, int32_t h);

    VrFileSelector* selector = nullptr;
};
