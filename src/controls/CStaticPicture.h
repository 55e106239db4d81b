#pragma once
// A static control that paints a picture file scaled into its client area, keeping the
// picture's proportions, on the face colour. The picture is read again at every painting.

#include "platform/ui/CStatic.h"

#include <string>
#include <string_view>

class CStaticPicture : public CStatic {
    Q_OBJECT
public:
    explicit CStaticPicture(std::string_view picturePath = {}, QWidget* parent = nullptr);

    // Stores the path and repaints at once; an empty path shows no picture.
    void SetPicturePath(std::string_view path);
    const std::string& GetPicturePath() const { return m_picturePath; }

protected:
    bool OnEraseBkgnd(CDC& dc) override;
    void OnPaint(CDC& dc) override;

private:
    std::string m_picturePath;
};
