/*
 * Keeps the links between views, adorners, entities and nodes, keyed by the ids these objects
 * report. Each Object wraps one of them with its kind and id, and Associate records a pair both
 * ways: an entry in byId under each side's id collects both objects, and holders_ remembers, for
 * every object id, the entry ids that hold it. The all* sets collect every associated object by
 * kind. The Erase methods use holders_ to take an object out of each entry that holds it and drop
 * its holders_ record, while Clear forgets everything at once.
 */
#include "src/data/Node.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/VenueView3D.h"

namespace vornsys {

using Registry = ModelAdapter::Registry;

// A null entity is given id 0; the kind is passed in because adorners and entities share one
// pointer type.
Registry::Object Registry::Of(Kind kind, EntityPtr const& entity) {
  Object object;
  object.kind = kind;
  object.id = entity ? entity->GetId() : 0ULL;
  object.entity = entity;
  return object;
}

Registry::Object Registry::Of(view::VenueView3D* view) {
  Object object;
  object.kind = Kind::View;
  object.id = view ? view->GetId() : 0ULL;
  object.view = view;
  return object;
}

Registry::Object Registry::Of(NodePtr const& node) {
  Object object;
  object.kind = Kind::Node;
  object.id = node ? node->GetId() : 0ULL;
  object.node = node;
  return object;
}

// byId[...] creates the entry on first use; the holders_ record is what later lets an Erase find
// this entry from the object's id.
void Registry::InsertInto(unsigned long long entryId, Object const& object) {
  Entry& entry = byId[entryId];
  holders_[object.id].insert(entryId);
  switch (object.kind) {
    case Kind::View:
      entry.viewSet.insert(object.view);
      break;
    case Kind::Adorner:
      entry.adornerSet.insert(object.entity);
      break;
    case Kind::Entity:
      entry.entitySet.insert(object.entity);
      break;
    case Kind::Node:
      entry.nodeSet.insert(object.node);
      break;
  }
}

// Skips the pair if either side is null. For a view V with id 5 and an entity E with id 9,
// Associate gives entries 5 and 9 each the view set {V} and entity set {E}, and holders_ for 5 and
// for 9 each names both entries; the sets keep repeated links single.
void Registry::InsertOneWay(Object const& x, Object const& y) {
  if (x.null() || y.null()) return;
  InsertInto(x.id, y);
  InsertInto(x.id, x);
  InsertInto(y.id, y);
  for (Object const* object : {&x, &y}) {
    switch (object->kind) {
      case Kind::View:
        allViews.insert(object->view);
        break;
      case Kind::Adorner:
        allAdorners.insert(object->entity);
        break;
      case Kind::Entity:
        allEntities.insert(object->entity);
        break;
      case Kind::Node:
        allNodes.insert(object->node);
        break;
    }
  }
}

void Registry::Associate(Object const& a, Object const& b) {
  InsertOneWay(a, b);
  InsertOneWay(b, a);
}

void Registry::AssociateAdornerView(EntityPtr const& adorner, view::VenueView3D* view) {
  Associate(Of(Kind::Adorner, adorner), Of(view));
}

void Registry::AssociateAdornerEntity(EntityPtr const& adorner, EntityPtr const& entity) {
  Associate(Of(Kind::Adorner, adorner), Of(Kind::Entity, entity));
}

void Registry::AssociateAdornerNode(EntityPtr const& adorner, NodePtr const& node) {
  Associate(Of(Kind::Adorner, adorner), Of(node));
}

void Registry::AssociateViewEntity(view::VenueView3D* view, EntityPtr const& entity) {
  Associate(Of(view), Of(Kind::Entity, entity));
}

void Registry::AssociateViewNode(view::VenueView3D* view, NodePtr const& node) { Associate(Of(view), Of(node)); }

void Registry::AssociateEntityNode(EntityPtr const& entity, NodePtr const& node) {
  Associate(Of(Kind::Entity, entity), Of(node));
}

// Returns pointers to each entry holding the id and removes the id's holders_ record; entry ids no
// longer in byId are skipped.
std::vector<Registry::Entry*> Registry::TakeHolders(unsigned long long id) {
  std::vector<Entry*> entries;
  auto found = holders_.find(id);
  if (found == holders_.end()) return entries;
  for (unsigned long long entryId : found->second) {
    auto entry = byId.find(entryId);
    if (entry != byId.end()) entries.push_back(&entry->second);
  }
  holders_.erase(found);
  return entries;
}

// The entity leaves allEntities and every holding entry, but those entries themselves, including
// the one under its own id, stay in byId.
void Registry::EraseEntity(EntityPtr const& entity) {
  if (!entity) return;
  allEntities.erase(entity);
  for (Entry* entry : TakeHolders(entity->GetId())) entry->entitySet.erase(entity);
}

void Registry::EraseNode(NodePtr const& node) {
  if (!node) return;
  allNodes.erase(node);
  for (Entry* entry : TakeHolders(node->GetId())) entry->nodeSet.erase(node);
}

void Registry::EraseAdorner(EntityPtr const& adorner) {
  if (!adorner) return;
  allAdorners.erase(adorner);
  for (Entry* entry : TakeHolders(adorner->GetId())) entry->adornerSet.erase(adorner);
}

void Registry::Clear() {
  byId.clear();
  holders_.clear();
  allViews.clear();
  allAdorners.clear();
  allEntities.clear();
  allNodes.clear();
}

// find rather than operator[], so a lookup never creates an entry; an unknown id yields a
// reference to a shared empty set.
std::set<ModelAdapter::EntityPtr> const& Registry::EntitiesForId(unsigned long long id) const {
  static const std::set<EntityPtr> none;
  auto found = byId.find(id);
  return found == byId.end() ? none : found->second.entitySet;
}

std::set<ModelAdapter::NodePtr> const& Registry::NodesForId(unsigned long long id) const {
  static const std::set<NodePtr> none;
  auto found = byId.find(id);
  return found == byId.end() ? none : found->second.nodeSet;
}

}  // namespace vornsys
