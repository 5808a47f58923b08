// SPDX-License-Identifier: MIT
// The control tree: each control owns its native control and its children.
#include "control.h"

namespace platform {

Control::Control(Control *container, toolkit::Kind kind)
    : m_container(container),
      m_peer(toolkit::createPeer(kind, container != nullptr ? container->m_peer : nullptr, this)) {
    if (m_container != nullptr) m_container->m_children.push_back(this);
}

// No event reaches a control being destroyed, and the children go before their container.
Control::~Control() {
    m_destroying = true;
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) delete *child;
    toolkit::destroyPeer(m_peer);
}

void Control::gesture(const toolkit::Gesture &gesture) {
    if (!m_destroying) onGesture(gesture);
}

void Control::setName(const std::string &name) {
    m_name = name;
    toolkit::setName(m_peer, name);
}

void Control::setGeometry(const Rect &rect) {
    m_geometry = rect;
    toolkit::setGeometry(m_peer, rect);
    geometryChanged();
}

void Control::setVisible(bool visible) {
    m_visible = visible;
    toolkit::setVisible(m_peer, visible);
}

}  // namespace platform
