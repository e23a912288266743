#pragma once
// The shell's names for the list string of a multiple-choice pick (format in rpc/ListString.h,
// shared with the application server).

#include "rpc/ListString.h"

namespace shell {

inline QString EncodeListString(const QStringList &codes)
{
    return rpc::encodeListString(codes);
}

inline std::optional<QStringList> DecodeListString(const QString &list)
{
    return rpc::decodeListString(list);
}

} // namespace shell
