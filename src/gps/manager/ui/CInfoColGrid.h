#pragma once
// What the nation and track-type grid remembers of one of its shown columns (index, header,
// whether it shows), and the map of them by column index that owns them.

#include "base/BaseObj_RQB.h"
#include "base/XMap_RQB.h"

#include <string>
#include <utility>

class CInfoColGrid : public BaseObj_RQB {
public:
    static constexpr int kTypeCode = 11;
    static constexpr int kVersion = 1;
    static constexpr int kClassId = 0x60210;

    CInfoColGrid(int column, std::string header, bool visible)
        : m_column(column), m_header(std::move(header)), m_visible(visible ? 1 : 0) {}
    ~CInfoColGrid() override;

    IntObj_RQB GetTypeCode() const override;
    IntObj_RQB GetVersion() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    // The four bytes of the column index.
    BufferObj_RQB ToBuffer() const override;
    // The header text.
    StringObj_RQB ToString() const override;
    // By column index against another column info; false against any other object.
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override {}

    [[nodiscard]] int GetColumn() const { return m_column; }
    [[nodiscard]] const std::string& GetHeader() const { return m_header; }
    [[nodiscard]] bool IsVisible() const { return m_visible != 0; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }

private:
    int m_column;
    std::string m_header;
    int m_visible;
};

// The column infos by column index; the map deletes them.
class XMapInfoColGrid : public XMap_RQB {
public:
    XMapInfoColGrid() = default;
    ~XMapInfoColGrid() override;
    void DeleteItemObject(Pair& pair) override;
    // The column info of an entry (null for none).
    [[nodiscard]] static CInfoColGrid* InfoOf(const Pair& pair);
};
