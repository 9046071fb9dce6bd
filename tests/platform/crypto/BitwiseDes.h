// DES one bit at a time, straight from the printed tables: slow, but plainly the standard. The
// cipher the game and server use must give the same blocks for every key.
#pragma once

#include "platform/crypto/Des.h"

namespace bitwise_des {

platform::des::Block encryptBlock(const platform::des::Key& key, const platform::des::Block& plain);
platform::des::Block decryptBlock(const platform::des::Key& key, const platform::des::Block& cipher);

}  // namespace bitwise_des
