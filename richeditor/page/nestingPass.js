// The nesting pass of the conversion: inline elements around blocks go around the text of each line, as the
// browser's parser would put them. Adds its part to "contentEntryParts" (entryNodes.js).
(function() {
  var inlineNames = contentEntryParts.inlineNames;
  var isInline = contentEntryParts.isInline;
  var someChild = contentEntryParts.someChild;
  var isBlock = contentEntryParts.isBlock;
  var meaningful = contentEntryParts.meaningful;
  var withAllInside = contentEntryParts.withAllInside;

  // An inline element around blocks, written as it is, would be parted by the browser's parser as it goes into the
  // editing area: an empty copy in a line before the first block and a copy with the same id around each block's
  // text, which the next conversion changes again. Its copies go around the text of each line here, as the parser
  // would put them, and its id goes where the first copy stood. An anchor with nothing left but its tags makes no
  // copy. Inner elements go first, so an outer one's copies go around the inner ones'.
  //
  // The engine walks every node below one it moves, and each element nested here moved all below it, as did each
  // copy made around the text at the bottom: a body nested deep cost the square of its depth. The elements are
  // rearranged in lists of their children first, and the part of the body that changes is then taken apart from
  // its leaves up and put together from the top down, so that no node moves with anything below it. A block that
  // holds nothing but one other block passes each element on to the one it holds, found once for all of them.
  //
  // A copy adds nothing a reader sees where an equal element (the same type and attributes, as the conversion names
  // them) already stands around every letter it would go around, when its look does not compound: bold, italic,
  // struck or underlined type, a bare span, a colour, a font, a size in absolute units, a link to the same address;
  // nor does a span, font, bold or italic type there whose colour, font, size, weight or slant another inside sets
  // again for all those letters.
  // Elements left open before each of many blocks (`<i>t<div>` again and again) would otherwise put a copy of every
  // element above around each line's words: a body growing with the square of the page. One whose look compounds (a
  // size relative to the one around it, a class the page's style sheet may size) is copied as before.
  var sameType = {b: 'strong', i: 'em', s: 'del', strike: 'del'};
  var steadyNames = /^(a|b|strong|i|em|u|s|strike|del|ins|span|font)$/;
  var steadyAttributes = /^(href|target|rel|title|color|face|size|style)$/;
  var steadyProperties = {
    'color': /./,
    'font-family': /./,
    'font-style': /./,
    'font-weight': /^(normal|bold|\d+)$/,
    'font-size': /^((\d+(\.\d*)?|\.\d+)(px|pt|pc|cm|mm|in|q|rem)|(xx?-)?(small|large)|xxx-large|medium)$/,
    'text-decoration-line': /./,
    'text-decoration-style': /./,
    'text-decoration-color': /./,
    'text-decoration-thickness': /^(auto|from-font|initial|(\d+(\.\d*)?|\.\d+)(px|pt))$/
  };
  // The properties of the words that a span, font, bold or italic type of each look known sets, where another that
  // sets them all hides its look from the words inside it (a colour in another colour, bold type in a weight of its
  // own); none for a look that draws lines, which every element around the words draws.
  var setProperties = new Map();
  var fontProperties = {color: 'color', face: 'font-family', size: 'font-size'};
  var ownProperties = {span: [], font: [], b: ['font-weight'], strong: ['font-weight'], i: ['font-style'],
                       em: ['font-style']};
  // What an element's look is known by, or null for one whose look compounds or is not known.
  var lookOf = function(element) {
    if (element.nodeType !== 1 || !steadyNames.test(element.localName)) {
      return null;
    }
    var attributes = [];
    var properties = ownProperties[element.localName] ? ownProperties[element.localName].slice() : null;
    for (var i = 0; i < element.attributes.length; i++) {
      var attribute = element.attributes[i];
      if (!steadyAttributes.test(attribute.name) || (attribute.name === 'style' && !steadyStyle(element)) ||
          (attribute.name === 'size' && !/^\s*[1-7]\s*$/.test(attribute.value))) {
        return null;
      }
      attributes.push([attribute.name, attribute.value]);
      if (properties && attribute.name === 'style') {
        properties = properties.concat(Array.prototype.slice.call(element.style));
      } else if (properties && element.localName === 'font' && fontProperties[attribute.name]) {
        properties.push(fontProperties[attribute.name]);
      } else {
        properties = null;
      }
    }
    attributes.sort(function(one, other) {
      return one[0] < other[0] ? -1 : 1;
    });
    var look = (sameType[element.localName] || element.localName) + ' ' + JSON.stringify(attributes);
    if (!setProperties.has(look)) {
      setProperties.set(look, properties && properties.every(function(property) {
        return !/^text-decoration/.test(property);
      }) ? properties : null);
    }
    return look;
  };
  // Whether the words inside an element of the one look show nothing of the other around it.
  var hides = function(inner, outer) {
    var set = setProperties.get(inner);
    var hidden = setProperties.get(outer);
    return !!set && !!hidden && hidden.every(function(property) {
      return set.indexOf(property) >= 0;
    });
  };
  var steadyStyle = function(element) {
    var style = element.style;
    for (var i = 0; i < style.length; i++) {
      var rule = steadyProperties[style[i]];
      var value = style.getPropertyValue(style[i]).trim().toLowerCase();
      if (!rule || !rule.test(value) || /var\(|calc\(/.test(value)) {
        return false;
      }
    }
    return true;
  };
  // Lines under or through the words are drawn in the colour of the element that draws them: between an element
  // that draws lines and an equal one, an element that sets a colour shows them otherwise, and so does one that
  // draws lines between an element that sets a colour and an equal one.
  var drawsLines = function(look) {
    return /^(a|u|del|ins) |text-decoration/.test(look);
  };
  var setsColour = function(look) {
    return /\["color",|\["style","[^"]*color/.test(look);
  };
  var showsOtherwise = function(look, between) {
    return (drawsLines(look) && setsColour(between)) || (setsColour(look) && drawsLines(between));
  };

  var liftInlines = function(util, fragment, holders, standInForId) {
    var inlines = fragment.querySelectorAll(inlineNames);
    var any = Array.prototype.some.call(inlines, function(element) {
      return isInline(element) && someChild(element, isBlock);
    });
    if (!any) {
      return;
    }
    var inComponent = withAllInside(fragment, '.se-component');
    // The children each node ends with, where they differ from its own; the elements whose tags went, and the
    // nodes that held one of them, whose lists take its children in its place when next read.
    var lists = new Map();
    var plans = new Map();
    var gone = new Set();
    var holdingGone = new Set();
    var written = function(slots) {
      var list = [];
      slots.forEach(function(slot) {
        (slot.span || [slot]).forEach(function(child) {
          list.push(child);
        });
      });
      return list;
    };
    var childrenOf = function(node) {
      var plan = plans.get(node);
      if (plan) {
        return written(plan.slots);
      }
      var list = lists.get(node) || Array.prototype.slice.call(node.childNodes);
      if (holdingGone.delete(node)) {
        var expanded = [];
        list.forEach(function(child) {
          if (gone.has(child)) {
            childrenOf(child).forEach(function(held) {
              expanded.push(held);
            });
          } else {
            expanded.push(child);
          }
        });
        list = expanded;
        lists.set(node, list);
      }
      return list;
    };
    var isHolder = function(node) {
      return holders.has(node);
    };
    // A run of bare text styles that hold nothing (no text, no attribute, nothing but such styles) takes no copy:
    // the library removes them as empty, and a copy around them with them. In a page that ends its nesting with a
    // row of such elements, every element above made a copy around each.
    var bare = function(node) {
      return node.nodeType === 1 && util.isTextStyleElement(node) && !node.attributes.length &&
        Array.prototype.every.call(node.childNodes, bare);
    };
    var showing = new Map();
    var shows = function(node) {
      var known = showing.get(node);
      if (known === undefined) {
        known = meaningful(node) && !bare(node);
        showing.set(node, known);
      }
      return known;
    };
    var passes = new Map();
    // The block an element's copies reach through this one: itself, or the one it holds alone with nothing to wrap.
    var reached = function(block) {
      var chain = [];
      var at = block;
      while (!passes.has(at)) {
        chain.push(at);
        var inner = null;
        var alone = childrenOf(at).every(function(child) {
          if (isHolder(child) || !meaningful(child)) {
            return true;
          }
          if (!isBlock(child)) {
            return false;
          }
          if (util.isComponent(child)) {
            return true;
          }
          inner = inner ? false : child;
          return inner !== false;
        });
        if (!alone || !inner) {
          passes.set(at, at);
          break;
        }
        at = inner;
      }
      var end = passes.get(at);
      chain.forEach(function(passed) {
        passes.set(passed, end);
      });
      return end;
    };
    // The children as slots: a block, an id's stand-in between runs, or a run of what is not a block with the
    // stand-ins among it (its span).
    var slotsOf = function(children) {
      var slots = [];
      var slot = null;
      children.forEach(function(child) {
        if (isBlock(child) && !isHolder(child)) {
          slot = null;
          slots.push(child);
        } else if (!isHolder(child)) {
          if (!slot) {
            slot = {span: [], run: []};
            slots.push(slot);
          }
          slot.span.push(child);
          slot.run.push(child);
        } else if (slot) {
          slot.span.push(child);
        } else {
          slots.push(child);
        }
      });
      return slots;
    };
    // What each element's copies go around in a block, found once: its runs that show something and the blocks
    // in it that hold such a run, each by the block its copies reach. A block that holds none is passed over.
    var planOf = function(block) {
      var plan = plans.get(block);
      if (plan) {
        return plan;
      }
      plan = {slots: slotsOf(childrenOf(block)), live: [], wrapped: false};
      plan.slots.forEach(function(slot) {
        if (slot.run) {
          if (slot.run.some(shows)) {
            plan.live.push(slot);
          }
        } else if (isBlock(slot) && !isHolder(slot) && !util.isComponent(slot)) {
          var inner = reached(slot);
          if (planOf(inner).live.length) {
            plan.live.push(inner);
          }
        }
      });
      plans.set(block, plan);
      return plan;
    };
    // Whether every letter and element of the nodes stands in an element of the look already, found through
    // elements of known looks only (one whose look compounds may show what stands around it).
    var looks = new Map();
    var lookOfNode = function(node) {
      var known = looks.get(node);
      if (known === undefined) {
        known = lookOf(node);
        looks.set(node, known);
      }
      return known;
    };
    var within = new Map();
    var allWithin = function(nodes, look) {
      return nodes.every(function(node) {
        if (node.nodeType === 8 || isHolder(node) || (node.nodeType === 3 && !node.data)) {
          return true;
        }
        var own = node.nodeType === 1 ? lookOfNode(node) : null;
        if (own !== null && (own === look || hides(own, look))) {
          return true;
        }
        if (own === null || showsOtherwise(look, own)) {
          return false;
        }
        var known = within.get(node);
        if (!known) {
          known = new Map();
          within.set(node, known);
        }
        if (!known.has(look)) {
          known.set(look, allWithin(childrenOf(node), look));
        }
        return known.get(look);
      });
    };
    // The same of the lines of a block that its plan reaches; a block once gone through with a copy is in it, until
    // copies that change its look go around its lines.
    var blockWithin = new Map();
    var blockIn = function(block, look) {
      var known = blockWithin.get(block);
      if (!known) {
        known = new Map();
        blockWithin.set(block, known);
      }
      if (!known.has(look)) {
        known.set(look, planOf(block).live.every(function(item) {
          return item.run ? allWithin(item.run, look) : blockIn(item, look);
        }));
      }
      return known.get(look);
    };
    Array.prototype.slice.call(inlines).reverse().forEach(function(element) {
      if (!isInline(element) || inComponent.has(element) || !childrenOf(element).some(isBlock)) {
        return;
      }
      var own = childrenOf(element);
      if (element.id) {
        standInForId(element);
        own = [element.firstChild].concat(own);
      }
      element.removeAttribute('id');
      var copy = element.localName !== 'a' || element.attributes.length > 0 ? element.cloneNode(false) : null;
      var look = copy ? lookOf(copy) : null;
      // Each run of what is not a block between the blocks goes into a copy, in the run's place, unless the run is
      // in one of the same look already; an id's stand-in in the run stays, after the copy.
      var wrap = function(slot) {
        if (copy && (look === null || !allWithin(slot.run, look))) {
          var made = copy.cloneNode(false);
          lists.set(made, slot.run);
          showing.set(made, true);
          slot.run = [made];
          slot.span = [made].concat(slot.span.filter(isHolder));
          return true;
        }
        return false;
      };
      var into = function(block) {
        if (look !== null && blockIn(block, look)) {
          return;
        }
        var plan = planOf(block);
        plan.live.forEach(function(item) {
          if (item.run) {
            plan.wrapped = wrap(item) || plan.wrapped;
          } else {
            into(item);
          }
        });
        // The copies now stand between the block and the elements in it: of the looks found in force there, those
        // whose look the copies change are no longer known.
        var known = blockWithin.get(block) || new Map();
        known.forEach(function(found, other) {
          if (look === null || showsOtherwise(other, look)) {
            known.delete(other);
          }
        });
        if (look !== null) {
          known.set(look, true);
          blockWithin.set(block, known);
        }
      };
      var slots = slotsOf(own);
      slots.forEach(function(slot) {
        if (slot.run && slot.run.some(shows)) {
          wrap(slot);
        } else if (!slot.run && isBlock(slot) && !isHolder(slot) && !util.isComponent(slot)) {
          var inner = reached(slot);
          if (planOf(inner).live.length) {
            into(inner);
          }
        }
      });
      lists.set(element, written(slots));
      gone.add(element);
      holdingGone.add(element.parentNode);
    });
    // The first nodes from the top whose children changed; all below each is taken apart and put together again.
    var changed = [];
    var walk = [fragment];
    while (walk.length) {
      var node = walk.pop();
      if (lists.has(node) || holdingGone.has(node) || (plans.has(node) && plans.get(node).wrapped)) {
        changed.push(node);
        continue;
      }
      for (var child = node.lastChild; child; child = child.previousSibling) {
        walk.push(child);
      }
    }
    changed.forEach(function(top) {
      var order = [];
      var below = [top];
      while (below.length) {
        var at = below.pop();
        lists.set(at, childrenOf(at));
        order.push(at);
        for (var c = at.firstChild; c; c = c.nextSibling) {
          below.push(c);
        }
      }
      for (var o = order.length - 1; o > 0; o--) {
        order[o].parentNode.removeChild(order[o]);
      }
      var build = [top];
      while (build.length) {
        var parent = build.pop();
        (lists.get(parent) || []).forEach(function(kid) {
          parent.appendChild(kid);
          build.push(kid);
        });
      }
    });
  };

  Object.assign(contentEntryParts, {
    liftInlines: liftInlines
  });
})();
