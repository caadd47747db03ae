// The interface by which the configuration manager holds its tables, and the properties every
// table class gives.
#pragma once

#include <string>
#include <vector>

#include "game/data/base_vo.h"

namespace pelorim {

class IVOModel {
  public:
    virtual ~IVOModel() = default;
    // Starts reading the table in its pass.
    virtual void Init() = 0;
    virtual ConfigSource GetIdentifyType() const = 0;
    // Lets go of the shipped asset the table was read from.
    virtual void ReleaseAsset() = 0;
    // Clears the rows and indexes and forgets the table's singleton.
    virtual void Dispose() = 0;
};

class AbstractVOModel : public IVOModel {
  public:
    // The source spreadsheet, shown in log lines.
    virtual std::string DescName() const = 0;
    virtual std::string FileName() const = 0;
    // The table's name: its member name in the configuration document and its registered name.
    virtual std::string VOName() const = 0;
    virtual ConfigSource IdentifyType() const = 0;
    // "id" and the columns in spreadsheet order.
    virtual std::vector<std::string> HeadFields() const = 0;
    virtual bool HasStringKey() const = 0;
    virtual bool HasStaticField() const = 0;
    // Whether the raw rows are kept by key for lookups of a column by name.
    virtual bool IsFieldKeyObjDict() const { return false; }
};

}  // namespace pelorim
