/*
 * Gives the listener interface's virtual destructor its single definition here.
 */
#include "project/group/ImageGroupListener.h"

namespace orvella {

ImageGroupListener::~ImageGroupListener() = default;

} // namespace orvella
