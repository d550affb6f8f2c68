// The block tree of one scan and the emission of its instructions.
//
// The blocks of a scan are arranged into a tree that says which blocks are
// in series and which are parallel branches; a walk of the tree emits the
// instructions in program order. Every node is walked at most once, so no
// drawing makes the walk loop; a node the walk misses is left for the run's
// completeness pass.

#include <QString>
#include <QVarLengthArray>

#include <algorithm>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/VRKBasicCommand.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKUserFunctionCallHook.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace {

using Node = CVRKCVTNmemonicTreeBlock;
using Member = CVRKBasicCommand::Member;

// Deeper than any rung of the grid can nest.
constexpr int kMaxDepth = 20000;

// Tells the cells whose instruction may cover several rows and columns of the grid, so that their
// offsets and sizes have to be taken into account when records are built.
bool IsBoxCode(int code) {
  return code == kLadderAppCmd || code == kLadderAppCmdInput || code == kLadderAppCmdLabel ||
         code == kLadderUserFunction;
}

// A group's rectangle is that of its first branch's block, so a branch on
// the lines below lies outside it by nature: a branch belongs to its group
// when it stays within the group's columns.
bool SpansColumns(const Node& group, const Node& branch) {
  return branch.left >= group.left && branch.right <= group.right;
}

}  // namespace

// ---------------------------------------------------------------- nodes

Node* CVRKCVTNmemonicBlockDataArray::NewNode(int kind) {
  // Nodes are owned by m_nodes, and the links and the tree list hold bare pointers. Each node is
  // allocated on its own, so those pointers stay good while the vector grows, until it is cleared.
  m_nodes.push_back(std::make_unique<Node>());
  m_nodes.back()->kind = kind;
  return m_nodes.back().get();
}

void CVRKCVTNmemonicBlockDataArray::SetRectOfBlock(Node* n, const CVRKCVTNmemonicBlockData* block) const {
  bool seeded = false;
  for (int i = 0; i < block->GetSize(); ++i) {
    const CVRKCVTNmemonicLineData* l = block->GetAt(i);
    // Empty lines do not count. If the block has no other lines, the rectangle passed in stays as
    // it was.
    if (l->GetSize() == 0) continue;
    const int endLine = std::max(l->GetEndLine(), l->GetLine());
    const int endCol = std::max(l->GetEndCol(), l->GetStartCol());
    if (!seeded) {
      n->left = l->GetStartCol();
      n->top = l->GetLine();
      n->right = endCol;
      n->bottom = endLine;
      seeded = true;
      continue;
    }
    n->left = std::min(n->left, l->GetStartCol());
    n->top = std::min(n->top, l->GetLine());
    n->right = std::max(n->right, endCol);
    n->bottom = std::max(n->bottom, endLine);
  }
}

int CVRKCVTNmemonicBlockDataArray::GetBlockIndex(const CVRKCVTNmemonicBlockData* block) const {
  for (int i = 0; i < GetSize(); ++i)
    if (GetAt(i) == block) return i;
  return -1;
}

int CVRKCVTNmemonicBlockDataArray::GetTreeBlockIndex(const Node* node) const {
  for (int i = static_cast<int>(m_treeList.size()) - 1; i >= 0; --i)
    if (m_treeList[static_cast<std::size_t>(i)] == node) return i;
  return -1;
}

Node* CVRKCVTNmemonicBlockDataArray::GetTreeBlockData(int from, int left) const {
  // A start of -1, as GetTreeBlockIndex gives for a node that is not listed, searches the whole
  // list.
  for (int i = std::max(from, 0); i < static_cast<int>(m_treeList.size()); ++i) {
    Node* n = m_treeList[static_cast<std::size_t>(i)];
    if (n->kind == Node::kLeaf && n->left == left) return n;
  }
  return nullptr;
}

void CVRKCVTNmemonicBlockDataArray::InsertIntoList(int at, Node* node) {
  at = std::clamp(at, 0, static_cast<int>(m_treeList.size()));
  m_treeList.insert(m_treeList.begin() + at, node);
}

Node* CVRKCVTNmemonicBlockDataArray::RestartTreeBlockPtr() const {
  // Finds the first listed node the walk has not reached, in list order, or null when none is
  // left.
  for (Node* n : m_treeList)
    if (n->emitted == 0) return n;
  return nullptr;
}

void CVRKCVTNmemonicBlockDataArray::GetBlockMaxRect(const CVRKCVTNmemonicBlockData* block, int left, int right,
                                                    int /*flag*/, Node& out) const {
  // Either flag ends the widening at a block starting at the left column
  // again.
  SetRectOfBlock(&out, block);
  const int at = GetBlockIndex(block);
  // A block outside this array has no followers to widen by, so it keeps its own rectangle.
  if (at < 0) return;
  for (int i = at + 1; i < GetSize(); ++i) {
    const CVRKCVTNmemonicBlockData* next = GetAt(i);
    if (next->GetSize() == 0) continue;
    Node r;
    SetRectOfBlock(&r, next);
    // A block starting at the left column again opens the next stretch.
    if (r.left == left) break;
    // Widening stops at the first block that leaves the given columns; later ones are not looked
    // at, even if they would fit. Left and top stay those of the starting block.
    if (r.left < left || r.left > right || r.right > right) break;
    out.right = std::max(out.right, r.right);
    out.bottom = std::max(out.bottom, r.bottom);
  }
}

void CVRKCVTNmemonicBlockDataArray::GetLineTreeBlockMaxRect(const Node* node, Node& out) const {
  out.left = node->left;
  out.top = node->top;
  out.right = node->right;
  out.bottom = node->bottom;
  // The chain can have no more links than there are nodes, so the count ends the loop even if the
  // links form a ring.
  int guard = 0;
  for (const Node* s = node->succ; s != nullptr && guard < static_cast<int>(m_nodes.size());
       s = s->succ, ++guard) {
    out.right = std::max(out.right, s->right);
    out.bottom = std::max(out.bottom, s->bottom);
  }
}

Node* CVRKCVTNmemonicBlockDataArray::GetRootStartTreeBlockData(Node* node, const Node* rect) const {
  // Climbs from the parent, or from the node itself when it has none, to the first node that
  // starts no lower than the rectangle. At each stop a parent is preferred to a predecessor; null
  // means the climb ran out.
  Node* n = node->parent != nullptr ? node->parent : node;
  int guard = 0;
  while (n != nullptr && guard++ <= static_cast<int>(m_nodes.size())) {
    if (n->top <= rect->top) return n;
    n = n->parent != nullptr ? n->parent : n->pred;
  }
  return nullptr;
}

// ---------------------------------------------------------------- the tree

int CVRKCVTNmemonicBlockDataArray::GetRootTreeBlockData(const Node* leaf, Node*& found) const {
  found = nullptr;
  if (m_treeList.empty()) return 0;
  const Node* lastNode = m_treeList.back();
  const int remembered = lastNode->kind == Node::kLeaf ? lastNode->left : -1;
  // Searched from the newest node back, so the leaf is related to the nearest earlier leaf that
  // fits one of the cases. The result is 1 for in series, 3 for in series but higher up, and 2, 4
  // or 5 for the cases that go to VRTB_Root_Insert.
  for (auto it = m_treeList.rbegin(); it != m_treeList.rend(); ++it) {
    Node* n = *it;
    if (n->kind != Node::kLeaf) continue;
    int rel = 0;
    if (leaf->left < n->right && leaf->top < n->top) {
      rel = n->right == leaf->right ? 4 : 5;
    } else if (leaf->left == n->left) {
      // A leaf that ends left of where the newest leaf starts gets 5 instead of 2; when the newest
      // node is no leaf, the remembered column is -1.
      rel = n->right < remembered ? 5 : 2;
    } else if (n->right < leaf->left) {
      rel = leaf->top < n->top ? 3 : 1;
    } else {
      continue;
    }
    found = n;
    return rel;
  }
  return 0;
}

void CVRKCVTNmemonicBlockDataArray::GetNmemonicTreeBlockList(Node* root) {
  for (int i = 0; i < GetSize(); ++i) {
    CVRKCVTNmemonicBlockData* block = GetAt(i);
    if (block->GetSize() == 0) continue;
    Node* leaf = NewNode(Node::kLeaf);
    leaf->block = block;
    SetRectOfBlock(leaf, block);
    leaf->nodeOK = block->GetBlockOK();

    Node* found = nullptr;
    int rel = GetRootTreeBlockData(leaf, found);
    // An other output overrides the geometric relation and hangs under the node at the front of
    // the list. The first block cannot do so, as there is nothing to hang it under.
    if (block->GetOtherOut() == 1 && !m_treeList.empty()) {
      rel = 99;
      found = m_treeList.front();
    }
    if (rel == 0 || found == nullptr) {
      if (m_treeList.empty()) {
        // The first block with content goes into the root node the caller made, not into its own
        // leaf.
        root->block = block;
        root->left = leaf->left;
        root->top = leaf->top;
        root->right = leaf->right;
        root->bottom = leaf->bottom;
        root->nodeOK = leaf->nodeOK;
        m_treeList.push_back(root);
        continue;  // the leaf made for the block is not used
      }
      // Without a fitting relation the block is treated as parallel to the node added last.
      rel = 2;
      found = m_treeList.back();
    }
    // Tested before the relation is used: such a block becomes a child of the node found, whatever
    // the relation was.
    if (block->GetMultiRow() == 1) {
      found->children.push_back(leaf);
      leaf->parent = found;
      m_treeList.push_back(leaf);
      continue;
    }
    switch (rel) {
      case 1:
        leaf->pred = found;
        found->succ = leaf;
        m_treeList.push_back(leaf);
        break;
      case 3:
        // A block right of the found leaf but higher up continues a node further back. When the
        // climb finds none, the leaf is listed without links, so the walk does not reach it.
        if (Node* to = GetRootStartTreeBlockData(found, leaf); to != nullptr) {
          leaf->pred = to;
          to->succ = leaf;
        }
        m_treeList.push_back(leaf);
        break;
      case 99:
        // Naming its own block here makes the emission write this node's instructions into that
        // block's arrays instead of the caller's.
        leaf->otherOutBlock = block;
        found->otherOut.push_back(leaf);
        m_treeList.push_back(leaf);
        break;
      default: VRTB_Root_Insert(found, leaf); break;
    }
  }
}

void CVRKCVTNmemonicBlockDataArray::VRTB_Root_Insert(Node* a, Node* b) {
  // A limit of -1 means the block sets none, and its own right edge counts instead.
  const int bLimit = b->block != nullptr ? b->block->GetEndColLimit() : -1;
  const int bRight = bLimit < 0 ? b->right : bLimit;
  // Marks the rung as not convertible but does not stop: the node is still linked and listed, so
  // the tree stays complete for the walk.
  auto fail = [&] {
    b->nodeOK = 0;
    m_nArrayOK = 0;
  };

  // An enclosing group takes b as a new branch.
  Node* d = nullptr;
  for (auto it = m_treeList.rbegin(); it != m_treeList.rend(); ++it) {
    // A group's rectangle covers only its first branch's lines; the further
    // branches lie below it, within its columns.
    const bool encloses = (*it)->kind == Node::kGroup ? SpansColumns(**it, *b) && b->top >= (*it)->top
                                                       : (*it)->Contains(*b);
    // The newest node that encloses b settles the search. If it starts at another column, d stays
    // null and the climb further down takes over, even if an older node would match.
    if (encloses) {
      if ((*it)->left == b->left) d = *it;
      break;
    }
  }
  if (d != nullptr && d->kind == Node::kGroup) {
    const int n = static_cast<int>(d->children.size());
    Node* q = NewNode(Node::kBranch);
    // In a group that has two branches already, the new one gets index 2 and count 3.
    q->branchCount = b->branchCount = n + 1;
    q->branchIndex = b->branchIndex = n;
    ++b->insertCount;
    d->children.push_back(q);
    Node r;
    GetBlockMaxRect(b->block, d->left, d->right, 0, r);
    q->left = r.left;
    q->top = r.top;
    q->right = r.right;
    q->bottom = r.bottom;
    q->children.push_back(b);
    b->parent = q;
    q->parent = d;
    if (!q->Contains(*b) || !SpansColumns(*d, *q)) fail();
    // The branch is listed before its leaf, so that a search forward from the branch's index comes
    // upon the leaf.
    m_treeList.push_back(q);
    m_treeList.push_back(b);
    return;
  }

  // Else climb from a to the point b is parallel to.
  d = a;
  if (a->parent != nullptr) {
    d = nullptr;
    Node* cur = a;
    for (int guard = 0; guard <= static_cast<int>(m_nodes.size()); ++guard) {
      Node* p = cur->parent;
      if (p == nullptr) break;
      // A leaf has children when multi-row blocks hang under it. It is compared by its widened
      // rectangle, because b may lie beside the blocks that follow it and not just beside the
      // leaf.
      if (p->kind == Node::kLeaf && p->block != nullptr) {
        Node r;
        GetBlockMaxRect(p->block, b->left, bRight, 1, r);
        if (r.Contains(*b)) {
          d = p;
          break;
        }
      } else if (p->Contains(*b)) {
        d = cur;
        break;
      }
      if (!p->children.empty()) {
        Node* child = p->children.front();
        if (child->kind != Node::kLeaf) {
          if (b->left < child->left || child->Contains(*b)) {
            d = child;
            break;
          }
        } else if (child->block != nullptr) {
          Node r;
          GetBlockMaxRect(child->block, b->left, bRight, 1, r);
          if (r.Contains(*b)) {
            d = cur;
            break;
          }
        }
      }
      // No match at this level, so go one parent up; the loop ends at the top or after as many
      // steps as there are nodes.
      cur = p;
    }
    if (d == nullptr) {
      // Nothing to insert into: b stays out of the tree and the
      // completeness pass emits it.
      m_treeList.push_back(b);
      return;
    }
  }

  // A new two-way group around d and b.
  Node* g = NewNode(Node::kGroup);
  g->parent = d->parent;
  // If d headed an other-output list, the group takes its place there. The block whose arrays are
  // written to moves along, so that the whole group and not just d is emitted into them.
  for (Node* owner : m_treeList) {
    for (Node*& o : owner->otherOut)
      if (o == d) {
        o = g;
        g->otherOutBlock = d->otherOutBlock;
        d->otherOutBlock = nullptr;
      }
  }
  Node* p = NewNode(Node::kBranch);
  p->children.push_back(d);
  p->branchCount = d->branchCount = 2;
  p->branchIndex = d->branchIndex = 0;
  ++d->insertCount;
  // Remembered because the next line overwrites it, while the relinking below still needs the old
  // parent.
  Node* dParent = d->parent;
  d->parent = p;
  p->parent = g;
  Node wide;
  // The first branch is d together with its successors, so its rectangle is taken over that whole
  // chain.
  GetLineTreeBlockMaxRect(d, wide);
  p->left = wide.left;
  p->top = wide.top;
  p->bottom = wide.bottom;
  p->right = bLimit < 0 ? b->right : bLimit;
  // With a column limit set, a chain ending short of b cannot be parallel to it over its full
  // width.
  if (bLimit >= 0 && wide.right < b->right) fail();

  g->children.push_back(p);
  // The group steps into d's place in the series, otherwise the predecessor would still lead
  // straight to d. Where d had a parent instead, the parent's children give way to the group as
  // chain head.
  if (d->pred != nullptr) {
    g->pred = d->pred;
    d->pred->succ = g;
    d->pred = nullptr;
  } else if (dParent != nullptr) {
    dParent->children.clear();
    dParent->chainHead = g;
  }

  Node gr;
  if (d->kind == Node::kLeaf && d->block != nullptr) {
    GetBlockMaxRect(d->block, p->left, p->right, 1, gr);
  } else if (Node* leaf = GetTreeBlockData(GetTreeBlockIndex(d), p->left); leaf != nullptr && leaf->block) {
    GetBlockMaxRect(leaf->block, p->left, p->right, 1, gr);
  } else {
    gr = Node{};
    gr.left = d->left;
    gr.top = d->top;
    gr.right = d->right;
    gr.bottom = d->bottom;
  }
  g->left = gr.left;
  g->top = gr.top;
  g->right = gr.right;
  g->bottom = gr.bottom;

  // Both are inserted at d's old place, the group last, which gives the order group, branch, d.
  // When d was the front of the list, the group is now the front and so the place where the walk
  // starts.
  const int at = std::max(GetTreeBlockIndex(d), 0);
  InsertIntoList(at, p);
  InsertIntoList(at, g);

  Node* q = NewNode(Node::kBranch);
  q->branchCount = b->branchCount = 2;
  q->branchIndex = b->branchIndex = 1;
  ++b->insertCount;
  Node qr;
  GetBlockMaxRect(b->block, p->left, p->right, 0, qr);
  q->left = qr.left;
  q->top = qr.top;
  q->right = qr.right;
  q->bottom = qr.bottom;
  g->children.push_back(q);
  q->children.push_back(b);
  b->parent = q;
  q->parent = g;

  // Both branches must begin and end at the same columns as the group, and b must lie in its
  // branch; otherwise the drawing is no clean parallel connection and the rung is marked as
  // failed.
  if (p->left != g->left || p->right != g->right || q->left != g->left || q->right != g->right ||
      !SpansColumns(*g, *p) || !SpansColumns(*g, *q) || !q->Contains(*b))
    fail();
  m_treeList.push_back(q);
  m_treeList.push_back(b);
}

// ---------------------------------------------------------------- emission

void CVRKCVTNmemonicBlockDataArray::GetNmemonicTreeBlockListMain(QStringList& texts, CObArray& records) {
  // The list goes first, since its pointers lead to nodes that clearing m_nodes destroys. A second
  // run thus starts from nothing.
  m_treeList.clear();
  m_nodes.clear();
  m_nEmitted = 0;
  Node* root = NewNode(Node::kLeaf);
  GetNmemonicTreeBlockList(root);
  // The walk starts at the front of the list and not at the root, because a group built around the
  // root stands before it there.
  if (!m_treeList.empty()) CreateNmemonicTreeBlockCode(m_treeList.front(), 0, texts, records);
}

// Tells whether a branch leaves a condition of its own behind that must be joined by a separate
// instruction. A lone contact answers 0, since it can be emitted directly in its OR form.
int CVRKCVTNmemonicBlockDataArray::CheckOrLoad(const Node* node) const {
  if (node == nullptr) return 0;
  auto leafIsMany = [](const Node* n) {
    if (n->kind != Node::kLeaf || n->block == nullptr) return false;
    if (n->succ != nullptr) return true;
    return n->block->GetSize() > 1 || (n->block->GetSize() == 1 && n->block->GetAt(0)->GetSize() > 1);
  };
  if (node->kind == Node::kLeaf) return leafIsMany(node) ? 1 : 0;
  if (node->children.size() > 1) return 1;
  // A branch whose child was wrapped in a group has no children left and keeps the group as chain
  // head, so that is looked at instead.
  const Node* only = !node->children.empty() ? node->children.front() : node->chainHead;
  if (only == nullptr) return 0;
  if (only->kind == Node::kGroup) return 1;
  return leafIsMany(only) ? 1 : 0;
}

void CVRKCVTNmemonicBlockDataArray::CreateNmemonicTreeBlockCode(Node* node, int depth, QStringList& texts,
                                                                CObArray& records) {
  if (node == nullptr || node->emitted != 0 || depth > kMaxDepth) return;
  // Marked first, so that no link leads back into a node being walked.
  node->emitted = 1;
  // Counts listed nodes alone, so the total can be compared with the size of the tree list.
  if (GetTreeBlockIndex(node) >= 0) ++m_nEmitted;

  // A node hung under an other-output list writes into its block's arrays.
  QStringList* outTexts = &texts;
  CObArray* outRecords = &records;
  if (node->otherOutBlock != nullptr) {
    outTexts = &node->otherOutBlock->GetTexts();
    outRecords = &node->otherOutBlock->GetRecords();
  }

  if (node->kind == Node::kLeaf && node->block != nullptr) {
    CreateNmemonicTreeBlockList(node, node->block, depth, *outTexts, *outRecords);
    // A block of several lines was loaded as a condition of its own, so it needs an ANDL to go in
    // series with what came before. Blocks with a parent or children are left out here.
    if (depth > 0 && node->block->GetSize() > 1 && node->parent == nullptr && node->children.empty())
      EmitPlain(*outTexts, *outRecords, 2);
  }
  if (node->chainHead != nullptr) {
    Node* head = node->chainHead;
    if (head->otherOutBlock != nullptr)
      CreateNmemonicTreeBlockCode(head, depth + 1, head->otherOutBlock->GetTexts(),
                                  head->otherOutBlock->GetRecords());
    else
      CreateNmemonicTreeBlockCode(head, depth + 1, *outTexts, *outRecords);
  }
  // Children come before the successor: the parallel branches must be finished and joined before
  // the series goes on.
  if (node->children.empty()) {
    if (node->succ != nullptr) CreateNmemonicTreeBlockCode(node->succ, depth + 1, *outTexts, *outRecords);
  } else {
    const bool firstBranch = node->kind == Node::kBranch && node->branchIndex == 0;
    for (std::size_t k = 0; k < node->children.size(); ++k) {
      Node* child = node->children[k];
      CreateNmemonicTreeBlockCode(child, depth + 1, *outTexts, *outRecords);
      // For contact A parallel to B and C in series, this gives LOAD A, LOAD B, AND C, ORL. If the
      // second branch were B alone, it would come out as OR B and CheckOrLoad would answer 0, so
      // no ORL follows.
      if ((k > 0 || child->kind == Node::kGroup) && !firstBranch) {
        const Node* leaf = GetTreeBlockData(GetTreeBlockIndex(child), child->left);
        const bool taller = leaf != nullptr && leaf->block != nullptr && leaf->block->GetMultiRow() == 1;
        if (!taller && CheckOrLoad(child) == 1) EmitPlain(*outTexts, *outRecords, 1);
      }
    }
    // A finished group that has a predecessor is joined to it in series by ANDL, unless its parent
    // has children or is a group itself.
    if (node->pred != nullptr || node->otherOutBlock != nullptr) {
      const bool parentBars =
          node->parent != nullptr && (!node->parent->children.empty() || node->parent->kind == Node::kGroup);
      if (!parentBars && (node->kind == Node::kGroup || (depth > 0 && node->children.size() > 1)))
        EmitPlain(*outTexts, *outRecords, 2);
    }
    if (node->succ != nullptr) CreateNmemonicTreeBlockCode(node->succ, depth + 1, *outTexts, *outRecords);
  }
  // Other outputs come last, after the node's children and successors, and each goes into its own
  // block's arrays when it has one.
  for (Node* o : node->otherOut) {
    CVRKCVTNmemonicBlockData* own = o->otherOutBlock != nullptr ? o->otherOutBlock : o->block;
    if (own != nullptr)
      CreateNmemonicTreeBlockCode(o, depth + 1, own->GetTexts(), own->GetRecords());
    else
      CreateNmemonicTreeBlockCode(o, depth + 1, *outTexts, *outRecords);
  }
}

void CVRKCVTNmemonicBlockDataArray::CreateNmemonicTreeBlockList(Node* node, CVRKCVTNmemonicBlockData* block,
                                                                int depth, QStringList& texts, CObArray& records) {
  (void)depth;
  // Once a multi-row line has been seen, it holds for the lines after it too and keeps them from
  // being closed with ORL.
  bool someMulti = false;
  const bool manyLines = block->GetSize() > 1;
  // A block below an output continues the condition at its branch point,
  // so its first contact is in series with it (AND), as after a predecessor.
  const bool linked = node->pred != nullptr || node->succ != nullptr || !node->children.empty() ||
                      node->chainHead != nullptr || !node->otherOut.empty() || node->otherOutBlock != nullptr;
  for (int i = 0; i < block->GetSize(); ++i) {
    const CVRKCVTNmemonicLineData* line = block->GetAt(i);
    if (line->GetSize() == 0) continue;
    const bool m = line->GetMultiRow() == 1;
    someMulti = someMulti || m;
    bool opened = false;
    for (int j = 0; j < line->GetSize(); ++j) {
      const CVRKCVTNmemonicData* el = line->GetAt(j);
      CDiagramEntity* cell = el->GetDiagramEntity();
      if (cell != nullptr) {
        // The stack instruction goes before the contact it belongs to: 1 gives MPUSH, 2 MLOAD and
        // 3 MPOP.
        switch (cell->GetPushLoadPop()) {
          case 1: EmitPlain(texts, records, 10); break;
          case 2: EmitPlain(texts, records, 11); break;
          case 3: EmitPlain(texts, records, 12); break;
          default: break;
        }
      }
      // The mode picks the contact's form: 0 loads a new condition, 1 is OR and 2 is AND. An
      // element marked as outside keeps 0.
      int mode = 0;
      if (el->GetOutSide() != 0) {
        mode = 0;
      } else if (i > 0) {
        // Lines of A, then B, then C and D give LOAD A, OR B, LOAD C, AND D, ORL: a lone contact
        // is joined at once, while a longer line is loaded and joined when it ends.
        if (line->GetSize() == 1) {
          mode = m ? 0 : 1;
        } else if (j > 0) {
          mode = m ? 0 : 2;
        } else {
          mode = 0;
          opened = true;
        }
      } else if (j > 0) {
        mode = 2;
      } else if (manyLines) {
        mode = 0;
        opened = true;
      } else {
        const bool oneElementLaterBranch = line->GetSize() == 1 && node->branchIndex > 0;
        if (line->GetStartCol() == 0) {
          // A lone contact in a later branch is emitted as OR, but not when something follows it
          // in series: then it is loaded, and the finished branch is joined with ORL.
          mode = oneElementLaterBranch && node->succ == nullptr ? (m ? 0 : 1) : 0;
        } else if (node->branchCount > 0) {
          mode = oneElementLaterBranch ? (node->succ != nullptr ? 0 : 1) : 0;
        } else {
          // Away from the left column and outside a branch, the contact goes on from the condition
          // before it if the node has a link of some kind; a node without links starts its own.
          mode = linked ? 2 : 0;
        }
        // A lone block after MLOAD or MPOP goes on from the condition taken
        // back from the stack. (A block heading a group is loaded, and the
        // group joined after it.)
        const bool lone = node->parent == nullptr && node->branchCount == 0 && node->children.empty() &&
                          node->chainHead == nullptr;
        if (lone && cell != nullptr && (cell->GetPushLoadPop() == 2 || cell->GetPushLoadPop() == 3)) mode = 2;
      }
      EmitElement(texts, records, el, mode);
    }
    // The first line is never closed here, since there is nothing before it in this block to join
    // with.
    if (i > 0 && opened && !someMulti) EmitPlain(texts, records, 1);
  }
}

// ---------------------------------------------------------------- texts and records

CVRKAppCommand* CVRKCVTNmemonicBlockDataArray::Catalogue() const {
  // The manager's catalogue is preferred and the grid's is the fallback. Both may be missing, so
  // callers check for null.
  CVRKAppCommand* c = m_pNMManager != nullptr ? m_pNMManager->GetAppCommand() : nullptr;
  if (c == nullptr && m_pGrid != nullptr) c = m_pGrid->GetAppCommand();
  return c;
}

QString CVRKCVTNmemonicBlockDataArray::UserFunctionCode(const CDiagramEntity* cell) const {
  VRKUserFunctionCallHook* hook = m_pNMManager != nullptr ? m_pNMManager->GetUserFunctionCallHook() : nullptr;
  if (hook == nullptr) return QString();
  return hook->GetUserFunctionCallCode(cell->GetCmdString());
}

int CVRKCVTNmemonicBlockDataArray::GetNmemonicString(QString& text, CDiagramEntity* cell, int mode) {
  text.clear();
  // Output form 1 asks for mnemonic code and 0 for the ladder text; other values give nothing. A
  // result of 1 goes with a text that is not empty.
  if (m_nOutForm != 0 && m_nOutForm != 1) return 0;
  const bool code = m_nOutForm == 1;
  CVRKBasicCommand basic;
  auto build = [&](Member member) {
    text = code ? basic.MakeNmemonic(member) : basic.MakeLadder(member);
    return text.isEmpty() ? 0 : 1;
  };
  // Without a cell, the mode names a joining or stack instruction instead of a contact form.
  if (cell == nullptr) {
    switch (mode) {
      case 1: return build(Member::ORL);
      case 2: return build(Member::ANDL);
      case 10: return build(Member::MPUSH);
      case 11: return build(Member::MLOAD);
      case 12: return build(Member::MPOP);
      default: return 0;
    }
  }
  // The device has to be in place before a text is built, as the builders below take nothing but
  // the instruction's name.
  basic.SetDeviceEntity(cell->GetUsedDeviceEntity()->GetDeviceEntity());
  auto byMode = [&](Member load, Member orForm, Member andForm) {
    return build(mode == 0 ? load : mode == 1 ? orForm : andForm);
  };
  switch (cell->GetLadderCode()) {
    case kLadderOpen: return byMode(Member::LOAD, Member::OR, Member::AND);
    case kLadderNotOpen: return byMode(Member::LOADN, Member::ORN, Member::ANDN);
    case kLadderUpPulse: return byMode(Member::LOADP, Member::ORP, Member::ANDP);
    case kLadderDownPulse: return byMode(Member::LOADF, Member::ORF, Member::ANDF);
    case kLadderReverse: return build(Member::NOT);
    case kLadderCoil: return build(Member::OUT);
    case kLadderCoilP: return build(Member::OUTP);
    case kLadderCoilF: return build(Member::OUTF);
    case kLadderSet: return build(Member::SET);
    case kLadderReset: return build(Member::RESET);
    case kLadderAppCmd:
    case kLadderAppCmdLabel:
    case kLadderAppCmdInput: {
      // Application commands have no text in code form, so the caller gets an empty one.
      if (code) return 0;
      CVRKAppCommand* catalogue = Catalogue();
      if (catalogue == nullptr) return 0;
      // An input command depends on its place in the rung just as a contact does, so it gets the
      // mode as well; the others have one form.
      text = cell->GetLadderCode() == kLadderAppCmdInput ? catalogue->GetCommandString(cell->GetCmdString(), mode)
                                                         : catalogue->GetCommandString(cell->GetCmdString());
      return text.isEmpty() ? 0 : 1;
    }
    case kLadderUserFunction: text = UserFunctionCode(cell); return text.isEmpty() ? 0 : 1;
    default: return 0;
  }
}

void CVRKCVTNmemonicBlockDataArray::EmitElement(QStringList& texts, CObArray& records,
                                                const CVRKCVTNmemonicData* element, int mode) {
  QString text;
  // The result is not checked here: a failure leaves the text empty, and Emit or the record
  // builder marks the rung for it.
  GetNmemonicString(text, element->GetDiagramEntity(), mode);
  Emit(texts, records, element, text);
}

void CVRKCVTNmemonicBlockDataArray::EmitPlain(QStringList& texts, CObArray& records, int mode) {
  QString text;
  GetNmemonicString(text, nullptr, mode);
  Emit(texts, records, nullptr, text);
}

void CVRKCVTNmemonicBlockDataArray::Emit(QStringList& texts, CObArray& records, const CVRKCVTNmemonicData* element,
                                         const QString& text) {
  // Kind 1 builds records and leaves the texts alone; other kinds append texts and leave the
  // records alone.
  if (m_nOutKind == 1) {
    if (AddArrayNmemonicData(records, element, text) == 0) m_nArrayOK = 0;
    return;
  }
  // An empty text is an instruction the rung would silently lose.
  if (text.isEmpty()) m_nArrayOK = 0;
  texts.append(text);
}

int CVRKCVTNmemonicBlockDataArray::AddArrayNmemonicData(CObArray& records, const CVRKCVTNmemonicData* element,
                                                        const QString& text) {
  // A record is added whether or not the catalogue accepts the text, so that the list keeps one
  // entry per instruction. The result is 1 just for an accepted one.
  auto record = std::make_unique<CVRKRealNmemonicData>();
  CVRKAppCommand* catalogue = Catalogue();
  CDiagramEntity* cell = element != nullptr ? element->GetDiagramEntity() : nullptr;

  // Is the catalogue describing this text's instruction?
  bool accepted = false;
  if (catalogue != nullptr && !text.isEmpty()) {
    if (cell != nullptr && cell->GetLadderCode() == kLadderUserFunction) {
      // The text is the call's download code: the coder left the call's
      // analysis in the catalogue; a download code is no instruction text.
      accepted = catalogue->GetAppCommandEntity() != nullptr && catalogue->GetDownloadCode() == text;
    } else {
      // The analysis is skipped when the catalogue already describes this very text. The fields
      // read from the catalogue below belong to whatever it analysed last, so this has to come
      // before them.
      if (catalogue->GetNmemonicCode() != text) catalogue->AppCommandAnal(text);
      accepted = catalogue->GetAppCommandEntity() != nullptr;
    }
  }

  // The record's cells, as they are stored into it (read back from here
  // rather than through the record's checked casts).
  QVarLengthArray<CDiagramEntity*, 8> parts;
  if (!accepted) {
    // Refused: the record stands in for the instruction, as a NOP of no
    // steps, and the rung cannot pass.
    record->SetCommandID(0);
    record->SetStepCount(0);
    record->SetDownloadCode(QString());
    record->SetNMemonicName(text);
  } else {
    const bool call = cell != nullptr && cell->GetLadderCode() == kLadderUserFunction;
    // The instruction's text in the list: the catalogue's spelling, unless
    // the cells show every operand (below).
    QString code = catalogue->GetNmemonicCode();
    if (cell != nullptr) {
      catalogue->GetOperandPos(cell, *record->GetOperandCellIndex());
      const int top = element->GetLine() - cell->GetLineOffsetNo();
      const int leftCol = element->GetCol() - cell->GetColOffsetNo();
      const bool box = IsBoxCode(cell->GetLadderCode());
      const int rows = box ? std::max(cell->GetLineCnt(), 1) : 1;
      const int cols = box ? std::max(cell->GetColCnt(), 1) : 1;
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
          CDiagramEntity* part = box && m_pGrid != nullptr ? m_pGrid->GetEntity(top + r, leftCol + c) : cell;
          if (part == nullptr) continue;
          // Writing at the current size appends, so the record's cells and the local list stay in
          // the same order and an operand position is good for both.
          record->SetDiagramEntity(record->GetSizeOfDiagramEntity(), part);
          parts.append(part);
          part->SetCommandID(catalogue->GetCommandID());
          part->SetCommandName(catalogue->GetCommandName());
        }
      }
      const CWordArray* positions = record->GetOperandCellIndex();
      const int operands = catalogue->GetOperandCount();
      QString shown = catalogue->GetCommandName();
      bool allShown = operands > 0 && !call;
      for (int i = 0; i < operands; ++i) {
        // An operand without a position or cell gets an empty name and a null device, but is still
        // added, so that the operand numbers stay in step with the catalogue's.
        const int at = i < positions->GetSize() ? positions->GetAt(i) : -1;
        CDiagramEntity* holder = at >= 0 && at < parts.size() ? parts[at] : nullptr;
        CVRKUsedDeviceEntity* used = holder != nullptr ? holder->GetUsedDeviceEntity() : nullptr;
        const QString operand = used != nullptr ? used->GetTextDevice() : QString();
        record->AddOperandName(operand);
        record->SetUsedDeviceEntity(i, used);
        if (operand.isEmpty()) allShown = false;
        shown += QLatin1Char(' ') + operand;
      }
      // A constant keeps the form its cell shows ("H0064" in hexadecimal
      // display, or as written) where the catalogue spells it its own way
      // ("H64"): reconverting a rung leaves its text as the ladder draws it.
      if (allShown) code = shown;
      for (CDiagramEntity* part : parts) part->SetCmdString(code);
    }
    record->SetOperandCount(catalogue->GetOperandCount());
    record->SetCommandID(catalogue->GetCommandID());
    record->SetNmemonicCode(code);
    record->SetCommandName(catalogue->GetCommandName());
    record->SetDownloadCode(catalogue->GetDownloadCode());
    record->IsOnlyThisCommand(catalogue->GetIsOnlyThisCommand());
    record->IsOutputCommand(catalogue->GetIsOutputCommand());
    record->SetStepCount(catalogue->GetStepCount());
    // For a user function call the text is its download code, so the readable name has to come
    // from the catalogue.
    record->SetNMemonicName(call ? catalogue->GetNmemonicCode() : text);
  }

  if (cell != nullptr) {
    // A refused record has no parts, so its line comment comes from the cell itself.
    const CDiagramEntity* first = parts.isEmpty() ? cell : parts.front();
    if (!first->GetLineComment().isEmpty()) record->SetLineComment(first->GetLineComment());
    int line = element->GetLine();
    int col = element->GetCol();
    const bool box = IsBoxCode(cell->GetLadderCode());
    if (box && (cell->GetStartPosFlag() == 2 || cell->GetColCnt() > 1 || cell->GetLineCnt() > 1)) {
      // A box is recorded at its corner, not at the cell through which the walk happened to reach
      // it.
      line = element->GetLine() - cell->GetLineOffsetNo();
      col = element->GetCol() - cell->GetColOffsetNo();
      if (cell->GetStartPosFlag() == 2 && m_pGrid != nullptr) {
        const CVRKLadderCmtLine* l = m_pGrid->GetCmtLine(line);
        // A box with start flag 2 is placed against the right end of its line: 12 cells in the
        // line and a width of 3 give column 9.
        if (l != nullptr) col = l->GetSize() - cell->GetColCnt();
      }
    }
    record->SetLineNo(line);
    record->SetLadderColNo(col);
    const CDiagramEntity* anchor = m_pGrid != nullptr ? m_pGrid->GetEntity(line, col) : nullptr;
    // The size is taken from the grid just when the cell there really is a box's corner, that is,
    // has both offsets 0.
    if (box && anchor != nullptr && IsBoxCode(anchor->GetLadderCode()) && anchor->GetLineOffsetNo() == 0 &&
        anchor->GetColOffsetNo() == 0) {
      record->SetLadderHeight(anchor->GetLineCnt());
      record->SetLadderWidth(anchor->GetColCnt());
    }
  }
  // Ownership passes to the array as a bare pointer here, so whoever empties the array has to
  // delete the records.
  records.Add(record.release());
  return accepted ? 1 : 0;
}
