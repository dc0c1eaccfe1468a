// The editing script of the HTML designer's page. It runs in the page once
// the document is parsed, puts the document into design mode, keeps the
// handles of elements, answers the editing control's calls (tsEdit.call)
// and reports changes, the selection and the mouse through the bridge.
// Everything it adds to the page (style rules of the editing aids) carries
// the attribute data-tessaly-aid and is left out of the document source.
(function () {
  'use strict';
  if (window.tsEdit) return;
  var AID = 'data-tessaly-aid';
  var docNumber = (function () {
    var m = /^\/d(\d+)\//.exec(location.pathname);
    return m ? parseInt(m[1], 10) : 0;
  })();
  var bridge = null;
  var handles = new Map();
  var handleOf = new WeakMap();
  var nextHandle = 1;
  var controlSelection = null;
  var aids = { glyphs: false, borders: true, grid: true, gridX: 8, gridY: 8, browse: false, snap: false };
  var ignoreMutations = 0;
  // How many changes of the document were seen since it was loaded: each
  // report carries it, and the control may ask for it at any time (a
  // change made before a call is counted before the call runs).
  var changes = 0;

  function handle(el) {
    if (!el || el.nodeType !== 1) return 0;
    var h = handleOf.get(el);
    if (!h) { h = nextHandle++; handleOf.set(el, h); handles.set(h, el); }
    return h;
  }
  function element(h) { return handles.get(h) || null; }
  function isAid(node) {
    for (var n = node; n; n = n.parentNode)
      if (n.nodeType === 1 && n.hasAttribute(AID)) return true;
    return false;
  }

  // ---- Document source
  var VOID = {};
  'area base basefont br col embed frame hr img input isindex link meta param source track wbr'
    .split(' ').forEach(function (t) { VOID[t] = true; });
  var BOOLEAN = {};
  'checked compact declare defer disabled ismap multiple nohref noresize noshade nowrap readonly selected'
    .split(' ').forEach(function (t) { BOOLEAN[t] = true; });
  function escapeText(s) {
    return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00a0/g, '&nbsp;');
  }
  function escapeAttr(s) {
    return s.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/\u00a0/g, '&nbsp;');
  }
  function serialize(node, out) {
    switch (node.nodeType) {
    case 1: {
      if (node.hasAttribute(AID)) return;
      var name = node.localName.toLowerCase();
      out.push('<' + name);
      for (var i = 0; i < node.attributes.length; ++i) {
        var a = node.attributes[i];
        var an = a.name.toLowerCase();
        if (an === AID) continue;
        var v = a.value;
        if (v === '' && BOOLEAN[an]) v = an;
        out.push(' ' + an + '="' + escapeAttr(v) + '"');
      }
      if (VOID[name] && !node.firstChild) { out.push(' />'); return; }
      out.push('>');
      var raw = name === 'script' || name === 'style';
      var kids = name === 'template' ? node.content.childNodes : node.childNodes;
      for (var k = 0; k < kids.length; ++k) {
        if (raw && kids[k].nodeType === 3) out.push(kids[k].data);
        else serialize(kids[k], out);
      }
      out.push('</' + name + '>');
      return;
    }
    case 3: out.push(escapeText(node.data)); return;
    case 8: out.push('<!--' + node.data + '-->'); return;
    case 10: {
      var d = '<!DOCTYPE ' + node.name;
      if (node.publicId) d += ' PUBLIC "' + node.publicId + '"';
      if (node.systemId) d += (node.publicId ? ' "' : ' SYSTEM "') + node.systemId + '"';
      out.push(d + '>');
      return;
    }
    case 11: {
      for (var c = 0; c < node.childNodes.length; ++c) serialize(node.childNodes[c], out);
      return;
    }
    }
  }
  function source() {
    var parts = [];
    for (var n = document.firstChild; n; n = n.nextSibling) {
      var out = [];
      serialize(n, out);
      if (out.length) parts.push(out.join(''));
    }
    // Nothing after the root element: the parser would move it into the body.
    return parts.join('\n');
  }

  // ---- PHP blocks
  // The IDE hands the page every PHP block of the file as a comment that
  // holds a marker; each gets a sign beside it (an editing aid, never part
  // of the source), so the user sees where the code runs.
  var PHP_MARKER = /^\uE000\d+\uE001$/;
  function markPHP() {
    var walker = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
    var found = [];
    for (var n = walker.nextNode(); n; n = walker.nextNode())
      if (PHP_MARKER.test(n.data) && n.parentNode && n.parentNode.nodeType === 1) found.push(n);
    found.forEach(function (comment) {
      var sign = document.createElement('tessaly-php');
      sign.setAttribute(AID, '');
      sign.setAttribute('contenteditable', 'false');
      sign.title = 'PHP';
      comment.parentNode.insertBefore(sign, comment.nextSibling);
    });
  }

  // ---- Editing aids
  var GLYPH_TAGS = 'a b body div em form h1 h2 h3 h4 h5 h6 i label li ol p pre span strong table td th tr u ul'.split(' ');
  function aidStyle() {
    var css = '';
    if (aids.glyphs) {
      GLYPH_TAGS.forEach(function (t) {
        css += t + '::before{content:"<' + t + '>";font:9px monospace;color:#fff;background:#b08800;' +
          'padding:0 2px;margin-right:1px;border-radius:2px}\n';
      });
    }
    if (aids.borders) {
      css += 'table:not([border]),table[border="0"],table:not([border]) td,table[border="0"] td,' +
        'table:not([border]) th,table[border="0"] th{outline:1px dotted #a0a0a0;outline-offset:-1px}\n';
    }
    if (aids.grid && aids.gridX >= 2 && aids.gridY >= 2) {
      var svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + aids.gridX + "' height='" + aids.gridY +
        "'><rect width='1' height='1' fill='%23808080'/></svg>";
      css += 'body{background-image:url("data:image/svg+xml,' + svg + '") !important;' +
        'background-size:' + aids.gridX + 'px ' + aids.gridY + 'px !important}\n';
    }
    css += 'td:empty,th:empty{min-width:1em;height:1.2em}\n';
    css += 'tessaly-php[' + AID + ']::before{content:"PHP";font:bold 9px monospace;color:#fff;background:#6a5a9a;' +
      'padding:0 2px;margin:0 1px;border-radius:2px}\n';
    css += '[' + AID + '-selected]{outline:1px dashed #3060c0 !important}\n';
    return css;
  }
  function applyAids() {
    ignoreMutations++;
    try {
      var style = document.querySelector('style[' + AID + '=""]');
      if (!style) {
        style = document.createElement('style');
        style.setAttribute(AID, '');
        (document.head || document.documentElement).appendChild(style);
      }
      style.textContent = aidStyle();
      document.designMode = aids.browse ? 'off' : 'on';
    } finally {
      ignoreMutations--;
    }
    return true;
  }

  // ---- PHP component tags
  // A component of a templated form stands in the template as an element
  // "<class:php id=Name>". Its picture (the component's own rendering,
  // handed over by the IDE) is the element's background, drawn stretched
  // below whatever the element holds; it takes no clicks of its own. The
  // element is selected as a whole (never edited inside), resized by the
  // handle of its selection box, and moved by dragging it.
  function isPhp(el) {
    if (!el || el.nodeType !== 1) return false;
    var ln = el.localName.toLowerCase();
    var i = ln.indexOf(':');
    return i > 0 && ln.substring(i + 1) === 'php';
  }
  function phpAncestor(node) {
    for (var n = node; n && n.nodeType; n = n.parentNode)
      if (isPhp(n)) return n;
    return null;
  }
  function phpElements() {
    var list = [];
    document.querySelectorAll('*').forEach(function (e) { if (isPhp(e) && !isAid(e)) list.push(e); });
    return list;
  }
  // Lower-case id -> { url, width, height, resizable }.
  var pictures = {};
  var phpNames = '';
  function cssString(s) { return '"' + String(s).replace(/[\\"]/g, '\\$&').replace(/[\r\n\f]/g, ' ') + '"'; }
  function phpStyle() {
    var names = {};
    phpElements().forEach(function (e) { names[e.localName] = true; });
    var css = '';
    Object.keys(names).forEach(function (n) {
      var tag = CSS.escape(n);
      css += tag + '{display:inline-block;vertical-align:top;box-sizing:border-box;background-repeat:no-repeat;' +
        'background-position:0 0;background-size:100% 100%;cursor:default;min-width:8px;min-height:8px;' +
        '-webkit-user-modify:read-only}\n';
      Object.keys(pictures).forEach(function (id) {
        var p = pictures[id];
        css += tag + '[id=' + cssString(id) + ' i]{background-image:url(' + cssString(p.url) + ');width:' +
          p.width + 'px;height:' + p.height + 'px}\n';
      });
    });
    css += '[' + AID + '="box"]{position:fixed;z-index:2147483646;pointer-events:none;' +
      'outline:1px dashed #3060c0;outline-offset:0}\n';
    css += '[' + AID + '="handle"]{position:absolute;right:-4px;bottom:-4px;width:7px;height:7px;' +
      'background:#3060c0;border:1px solid #fff;pointer-events:auto;cursor:nwse-resize}\n';
    return css;
  }
  function applyPhpStyle() {
    var style = document.querySelector('style[' + AID + '="php"]');
    if (!style) {
      style = document.createElement('style');
      style.setAttribute(AID, 'php');
      (document.head || document.documentElement).appendChild(style);
    }
    var css = phpStyle();
    if (style.textContent !== css) style.textContent = css;
  }
  // Restyles only when the tags' names changed (the pictures restyle
  // themselves).
  function phpTagsChanged() {
    var names = phpElements().map(function (e) { return e.localName; }).sort().join(' ');
    if (names === phpNames) return;
    phpNames = names;
    applyPhpStyle();
  }
  // The selection box of a selected component, with its size handle.
  var box = null;
  function phpBox() {
    var el = controlSelection && controlSelection.isConnected && isPhp(controlSelection) ? controlSelection : null;
    if (!el) {
      if (box && box.parentNode) box.parentNode.removeChild(box);
      return;
    }
    if (!box) {
      box = document.createElement('div');
      box.setAttribute(AID, 'box');
      box.setAttribute('contenteditable', 'false');
      var handle = document.createElement('div');
      handle.setAttribute(AID, 'handle');
      box.appendChild(handle);
      handle.addEventListener('mousedown', startResize, true);
    }
    if (!box.parentNode) document.documentElement.appendChild(box);
    var r = el.getBoundingClientRect();
    box.style.left = r.left + 'px';
    box.style.top = r.top + 'px';
    box.style.width = r.width + 'px';
    box.style.height = r.height + 'px';
    var p = pictures[String(el.id).toLowerCase()];
    box.firstChild.style.display = p && !p.resizable ? 'none' : '';
  }
  function snap(value, step) {
    return aids.snap && step >= 2 ? Math.max(step, Math.round(value / step) * step) : value;
  }
  var resizing = null;
  function startResize(ev) {
    var el = controlSelection;
    if (!el || !isPhp(el) || ev.button !== 0) return;
    ev.preventDefault();
    ev.stopPropagation();
    resizing = { el: el, x: ev.clientX, y: ev.clientY, w: el.offsetWidth, h: el.offsetHeight };
    if (bridge) bridge.mouse(docNumber, true);
  }
  document.addEventListener('mousemove', function (ev) {
    if (!resizing) return;
    ev.preventDefault();
    var w = Math.max(1, snap(resizing.w + ev.clientX - resizing.x, aids.gridX));
    var h = Math.max(1, snap(resizing.h + ev.clientY - resizing.y, aids.gridY));
    resizing.el.style.width = w + 'px';
    resizing.el.style.height = h + 'px';
    phpBox();
  }, true);
  document.addEventListener('mouseup', function (ev) {
    if (!resizing) return;
    var r = resizing;
    resizing = null;
    ev.preventDefault();
    ev.stopPropagation();
    phpBox();
    if (bridge) {
      bridge.behavior(docNumber, 'resized', handle(r.el), r.el.id, r.el.offsetWidth, r.el.offsetHeight);
      bridge.mouse(docNumber, false);
    }
  }, true);
  window.addEventListener('scroll', phpBox, true);
  window.addEventListener('resize', phpBox);

  // ---- Selection
  function selectionRange() {
    var s = window.getSelection();
    return s && s.rangeCount ? s.getRangeAt(0) : null;
  }
  function caretElement() {
    if (controlSelection && controlSelection.isConnected) return controlSelection;
    var r = selectionRange();
    if (!r) return null;
    var n = r.commonAncestorContainer;
    if (n.nodeType !== 1) n = n.parentNode;
    return n;
  }
  function setControlSelection(el) {
    controlSelection = el || null;
    phpBox();
  }
  // The element a range holds whole, when it holds exactly one.
  function wrappedElement(r) {
    if (!r || r.startContainer !== r.endContainer || r.endOffset - r.startOffset !== 1) return null;
    var n = r.startContainer.childNodes[r.startOffset];
    return n && n.nodeType === 1 ? n : null;
  }
  function selectNode(el) {
    var s = window.getSelection();
    var r = document.createRange();
    r.selectNode(el);
    s.removeAllRanges();
    s.addRange(r);
    setControlSelection(el);
  }
  // Blocks never go inside a paragraph or a heading (the parser would
  // close it before them, so the saved page would read back otherwise):
  // they follow it.
  var BLOCKS = /^(TABLE|DIV|HR|UL|OL|P|H[1-6]|FORM|PRE|BLOCKQUOTE|ADDRESS)$/;
  function insertAtCaret(node) {
    var body = document.body;
    var r = selectionRange();
    if (!r || !body.contains(r.commonAncestorContainer)) {
      body.appendChild(node);
      return;
    }
    r.deleteContents();
    if (BLOCKS.test(node.tagName)) {
      var at = r.startContainer.nodeType === 1 ? r.startContainer : r.startContainer.parentNode;
      var holder = at.closest ? at.closest('p,h1,h2,h3,h4,h5,h6,pre,address') : null;
      if (holder && body.contains(holder)) {
        holder.parentNode.insertBefore(node, holder.nextSibling);
        return;
      }
    }
    r.insertNode(node);
  }
  function parseElement(tag, attrs, inner) {
    if (!/^[A-Za-z][A-Za-z0-9:_-]*$/.test(tag)) return null;
    var t = document.createElement('template');
    t.innerHTML = '<' + tag + (attrs ? ' ' + attrs : '') + '>' + (inner || '') + '</' + tag + '>';
    return t.content.firstElementChild;
  }

  // ---- State for the toolbar
  var COMMANDS = ['bold', 'italic', 'underline', 'subscript', 'superscript', 'insertOrderedList',
    'insertUnorderedList', 'justifyLeft', 'justifyCenter', 'justifyRight', 'justifyFull', 'indent', 'outdent',
    'createLink', 'foreColor', 'hiliteColor', 'formatBlock', 'fontName', 'fontSize', 'cut', 'copy', 'paste',
    'delete', 'selectAll', 'undo', 'redo'];
  function state() {
    var st = { enabled: {}, state: {}, value: {}, alignment: 0, tag: '', inTable: false, absolute: false };
    COMMANDS.forEach(function (c) {
      try { st.enabled[c] = document.queryCommandEnabled(c); } catch (e) { st.enabled[c] = false; }
      try { st.state[c] = document.queryCommandState(c); } catch (e) { st.state[c] = false; }
      try { st.value[c] = String(document.queryCommandValue(c)); } catch (e) { st.value[c] = ''; }
    });
    var al = ['justifyLeft', 'justifyCenter', 'justifyRight', 'justifyFull'];
    for (var i = 0; i < al.length; ++i) if (st.state[al[i]]) { st.alignment = i + 1; break; }
    var el = caretElement();
    if (el && el !== document.body && el !== document.documentElement) st.tag = el.tagName;
    st.inTable = !!(el && el.closest && el.closest('td,th'));
    // The row, cell and column commands, each where it can do something:
    // a row moves past a neighbour of its own section, and the last row,
    // cell or column of a table is not taken out (the table itself is).
    var cell = st.inTable ? el.closest('td,th') : null;
    var row = cell ? cell.parentNode : null, table = row ? row.closest('table') : null;
    st.enabled.insertRow = st.enabled.insertCell = st.enabled.insertColumn = !!table;
    st.enabled.moveRowUp = !!(row && row.previousElementSibling);
    st.enabled.moveRowDown = !!(row && row.nextElementSibling);
    st.enabled.deleteRow = !!(table && table.rows.length > 1);
    st.enabled.deleteCell = st.enabled.deleteColumn = !!(row && row.cells.length > 1);
    st.absolute = !!(el && el.style && el.style.position === 'absolute');
    st.hasSelection = !!(selectionRange() && !selectionRange().collapsed) || !!controlSelection;
    return st;
  }
  var stateTimer = 0;
  function reportState() {
    if (stateTimer) return;
    stateTimer = setTimeout(function () {
      stateTimer = 0;
      if (bridge) bridge.state(docNumber, state());
    }, 20);
  }

  // ---- Tables
  function currentCell() {
    var el = caretElement();
    return el && el.closest ? el.closest('td,th') : null;
  }
  function newCell(row, index) {
    var c = row.insertCell(index);
    return c;
  }
  function tableOps(op, arg) {
    var cell = currentCell();
    if (!cell) return false;
    var row = cell.parentNode, table = row.closest('table');
    var ci = cell.cellIndex;
    switch (op) {
    case 'insertRow': {
      var n = row.cells.length;
      var nr = table.insertRow(arg ? row.rowIndex : row.rowIndex + 1);
      for (var i = 0; i < n; ++i) newCell(nr, -1);
      return true;
    }
    case 'deleteRow':
      if (table.rows.length < 2) return false;
      row.parentNode.removeChild(row);
      return true;
    case 'moveRow': {
      if (arg) { var prev = row.previousElementSibling; if (!prev) return false; row.parentNode.insertBefore(row, prev); }
      else { var next = row.nextElementSibling; if (!next) return false; row.parentNode.insertBefore(next, row); }
      return true;
    }
    case 'insertCell': newCell(row, ci + 1); return true;
    case 'deleteCell':
      if (row.cells.length < 2) return false;
      row.deleteCell(ci);
      return true;
    case 'insertColumn':
      Array.prototype.forEach.call(table.rows, function (r) {
        var at = Math.min(arg ? ci : ci + 1, r.cells.length);
        newCell(r, at);
      });
      return true;
    case 'deleteColumn':
      if (row.cells.length < 2) return false;
      Array.prototype.forEach.call(table.rows, function (r) { if (ci < r.cells.length) r.deleteCell(ci); });
      return true;
    }
    return false;
  }
  function resizeTable(table, rows, cols) {
    rows = Math.max(1, rows | 0); cols = Math.max(1, cols | 0);
    while (table.rows.length > rows) table.deleteRow(-1);
    while (table.rows.length < rows) table.insertRow(-1);
    Array.prototype.forEach.call(table.rows, function (r) {
      while (r.cells.length > cols) r.deleteCell(-1);
      while (r.cells.length < cols) r.insertCell(-1);
    });
    return true;
  }

  // A selected component tag goes as an edit the page's Undo takes back.
  function deletePhp() {
    var el = controlSelection;
    selectNode(el);
    setControlSelection(null);
    var done = document.execCommand('delete');
    if (el.isConnected && el.parentNode) {
      // The editing engine left it: it goes all the same.
      el.parentNode.removeChild(el);
      done = true;
    }
    reportState();
    return done;
  }

  // ---- The calls of the editing control
  var api = {
    source: source,
    originalSource: function () { return original; },
    changes: function () { return changes; },
    phpSigns: function () { return document.querySelectorAll('tessaly-php[' + AID + ']').length; },
    ready: function () { return !!bridge; },
    setAids: function (a) { Object.keys(a).forEach(function (k) { aids[k] = a[k]; }); return applyAids(); },
    exec: function (cmd, value) {
      setControlSelection(null);
      return document.execCommand(cmd, false, value === undefined || value === null ? null : value);
    },
    state: state,
    insertText: function (text) { setControlSelection(null); return document.execCommand('insertText', false, text); },
    caretToEnd: function (h) {
      var el = h ? element(h) : document.body;
      if (!el) return false;
      document.body.focus();
      var r = document.createRange();
      r.selectNodeContents(el);
      r.collapse(false);
      var s = window.getSelection();
      s.removeAllRanges();
      s.addRange(r);
      setControlSelection(null);
      reportState();
      return true;
    },
    selectText: function (text) {
      var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (var n = walker.nextNode(); n; n = walker.nextNode()) {
        var i = n.data.indexOf(text);
        if (i >= 0) {
          var r = document.createRange();
          r.setStart(n, i); r.setEnd(n, i + text.length);
          var s = window.getSelection();
          s.removeAllRanges(); s.addRange(r);
          setControlSelection(null);
          reportState();
          return true;
        }
      }
      return false;
    },
    selected: function () { return handle(caretElement()); },
    // Every element in document order with its tag name and id:
    // [handle, tag, id].
    namedElements: function () {
      var list = [];
      document.querySelectorAll('*').forEach(function (e) {
        if (isAid(e)) return;
        var h = handle(e);
        list.push([h, api.tagName(h), e.getAttribute('id') || '']);
      });
      return list;
    },
    byTag: function (tag) {
      var t = String(tag).toLowerCase(), list = [];
      document.querySelectorAll('*').forEach(function (e) {
        var ln = e.localName.toLowerCase();
        var name = ln.indexOf(':') >= 0 ? ln.substring(ln.indexOf(':') + 1) : ln;
        if (name === t && !isAid(e)) list.push(handle(e));
      });
      return list;
    },
    byId: function (id) { return handle(document.getElementById(id)); },
    tagName: function (h) {
      var e = element(h); if (!e) return '';
      var ln = e.localName;
      return (ln.indexOf(':') >= 0 ? ln.substring(ln.indexOf(':') + 1) : ln).toUpperCase();
    },
    outer: function (h) { var e = element(h); if (!e) return ''; var o = []; serialize(e, o); return o.join(''); },
    setOuter: function (h, html) {
      var e = element(h); if (!e || !e.parentNode) return 0;
      var t = document.createElement('template'); t.innerHTML = html;
      var first = t.content.firstElementChild;
      e.parentNode.replaceChild(t.content, e);
      if (first) { handles.set(h, first); handleOf.set(first, h); }
      return h;
    },
    inner: function (h) { var e = element(h); if (!e) return ''; var o = []; for (var c = e.firstChild; c; c = c.nextSibling) serialize(c, o); return o.join(''); },
    setInner: function (h, html) { var e = element(h); if (!e) return false; e.innerHTML = html; return true; },
    attr: function (h, name) { var e = element(h); if (!e || !e.hasAttribute(name)) return null; return e.getAttribute(name); },
    setAttr: function (h, name, value) { var e = element(h); if (!e) return false; e.setAttribute(name, value); return true; },
    removeAttr: function (h, name) { var e = element(h); if (!e) return false; e.removeAttribute(name); return true; },
    style: function (h) { var e = element(h); return e ? e.style.cssText : ''; },
    setStyle: function (h, css) { var e = element(h); if (!e) return false; e.style.cssText = css; return true; },
    select: function (h) {
      var e = element(h);
      if (!e || !e.isConnected) return false;
      selectNode(e);
      reportState();
      return true;
    },
    insert: function (tag, attrs, inner) {
      var e = parseElement(tag, attrs, inner);
      if (!e) return 0;
      insertAtCaret(e);
      selectNode(e);
      reportState();
      return handle(e);
    },
    append: function (parent, tag, inner) {
      var p = element(parent);
      if (!p || !/^[A-Za-z][A-Za-z0-9:_-]*$/.test(tag)) return 0;
      var e = document.createElement(tag);
      if (inner) e.innerHTML = inner;
      p.appendChild(e);
      return handle(e);
    },
    classNames: function () {
      var names = [];
      Array.prototype.forEach.call(document.styleSheets, function (sheet) {
        if (sheet.ownerNode && sheet.ownerNode.hasAttribute && sheet.ownerNode.hasAttribute(AID)) return;
        var rules;
        try { rules = sheet.cssRules; } catch (e) { return; }
        Array.prototype.forEach.call(rules, function (r) {
          if (r.selectorText && r.selectorText.charAt(0) === '.') names.push(r.selectorText.substring(1));
        });
      });
      return names;
    },
    insertTable: function (rows, cols, attrs) {
      var t = document.createElement('table');
      Object.keys(attrs).forEach(function (k) { t.setAttribute(k, attrs[k]); });
      resizeTable(t, rows, cols);
      insertAtCaret(t);
      selectNode(t);
      reportState();
      return handle(t);
    },
    tableRows: function (h) { var t = element(h); return t && t.rows ? t.rows.length : 0; },
    tableColumns: function (h) {
      var t = element(h); if (!t || !t.rows) return 0;
      var n = 0; Array.prototype.forEach.call(t.rows, function (r) { n = Math.max(n, r.cells.length); });
      return n;
    },
    resizeTable: function (h, rows, cols) { var t = element(h); return t && t.rows ? resizeTable(t, rows, cols) : false; },
    table: function (op, arg) { var ok = tableOps(op, arg); reportState(); return ok; },
    deleteSelection: function () {
      if (controlSelection && controlSelection.parentNode && isPhp(controlSelection)) return deletePhp();
      if (controlSelection && controlSelection.parentNode) {
        controlSelection.parentNode.removeChild(controlSelection);
        controlSelection = null;
        return true;
      }
      return document.execCommand('delete');
    },
    undo: function () { setControlSelection(null); return document.execCommand('undo'); },
    redo: function () { setControlSelection(null); return document.execCommand('redo'); },
    // Inserts markup at the caret as one step the page's Undo takes back.
    insertHTML: function (html) {
      setControlSelection(null);
      var before = phpElements();
      var done = document.execCommand('insertHTML', false, html);
      // The editing engine gives an inserted empty component tag a line
      // break to hold it open: a component tag holds nothing of the kind.
      phpElements().forEach(function (e) {
        if (before.indexOf(e) < 0 && e.childNodes.length === 1 && e.firstChild.nodeName === 'BR')
          e.removeChild(e.firstChild);
      });
      phpTagsChanged();
      reportState();
      return done;
    },
    // The selection as markup (our serializer, without the page's styles)
    // and as text.
    selectionFragment: function () {
      var r = selectionRange();
      if (controlSelection && controlSelection.isConnected) {
        r = document.createRange();
        r.selectNode(controlSelection);
      }
      if (!r || r.collapsed) return { html: '', text: '' };
      var o = [];
      serialize(r.cloneContents(), o);
      return { html: o.join(''), text: window.getSelection().toString() };
    },
    phpIds: function () { return phpElements().map(function (e) { return e.id; }); },
    // A component's picture (a data URL) for its tag, with the size the
    // tag takes when it has none of its own.
    setPicture: function (id, url, width, height, resizable) {
      pictures[String(id).toLowerCase()] = { url: String(url), width: width | 0, height: height | 0, resizable: !!resizable };
      applyPhpStyle();
      phpBox();
      return true;
    },
    clearPicture: function (id) {
      delete pictures[String(id).toLowerCase()];
      applyPhpStyle();
      return true;
    },
    toggleAbsolute: function () {
      var e = caretElement();
      if (!e || e === document.body || e === document.documentElement) return false;
      e.style.position = e.style.position === 'absolute' ? '' : 'absolute';
      return true;
    }
  };
  window.tsEdit = {
    call: function (name, args) {
      var f = api[name];
      if (!f) throw new Error('no call ' + name);
      return f.apply(null, args || []);
    }
  };

  // ---- Reports
  var observer = new MutationObserver(function (records) {
    if (ignoreMutations) return;
    for (var i = 0; i < records.length; ++i) {
      var r = records[i];
      if (isAid(r.target)) continue;
      if (r.type === 'attributes' && r.attributeName === AID) continue;
      var onlyAids = r.type === 'childList' && r.addedNodes.length + r.removedNodes.length > 0;
      if (onlyAids) {
        var all = true;
        r.addedNodes.forEach(function (n) { if (!(n.nodeType === 1 && n.hasAttribute(AID))) all = false; });
        r.removedNodes.forEach(function (n) { if (!(n.nodeType === 1 && n.hasAttribute(AID))) all = false; });
        if (all) continue;
      }
      changes++;
      phpTagsChanged();
      phpBox();
      if (bridge) bridge.changed(docNumber, changes);
      reportState();
      return;
    }
  });
  document.addEventListener('selectionchange', reportState);
  document.addEventListener('mousedown', function (ev) {
    var t = ev.target;
    if (isAid(t)) return;
    var php = phpAncestor(t);
    if (php && ev.button === 0) {
      // A component is selected whole; pressed again, it may be dragged.
      if (controlSelection !== php) {
        selectNode(php);
        ev.preventDefault();
      }
      if (bridge) bridge.mouse(docNumber, true);
      reportState();
      return;
    }
    var control = t && t.closest ? t.closest('img,input,select,textarea,hr,table') : null;
    if (control && control.tagName === 'TABLE' && t.closest('td,th')) control = null;
    setControlSelection(control);
    if (bridge) bridge.mouse(docNumber, true);
  }, true);
  document.addEventListener('mouseup', function () {
    // A click on the selected component keeps it selected whole.
    if (controlSelection && controlSelection.isConnected && isPhp(controlSelection)) selectNode(controlSelection);
    if (bridge) bridge.mouse(docNumber, false);
    reportState();
  }, true);
  document.addEventListener('keyup', function () {
    // A key that left the selected component selected keeps it so.
    var kept = controlSelection && isPhp(controlSelection) && wrappedElement(selectionRange()) === controlSelection;
    if (!kept) setControlSelection(null);
    if (bridge) bridge.key(docNumber);
    reportState();
  }, true);
  // A double click on a component opens its default event.
  document.addEventListener('dblclick', function (ev) {
    var php = phpAncestor(ev.target);
    if (!php || isAid(ev.target)) return;
    ev.preventDefault();
    ev.stopPropagation();
    selectNode(php);
    if (bridge) bridge.behavior(docNumber, 'dblclick', handle(php), php.id, php.offsetWidth, php.offsetHeight);
  }, true);
  // A dragged component carries its own markup (not the page's styles of
  // it); nothing is dropped into a component.
  document.addEventListener('dragstart', function (ev) {
    var php = controlSelection && controlSelection.isConnected && isPhp(controlSelection) ? controlSelection : null;
    if (!php || !ev.dataTransfer) return;
    var o = [];
    serialize(php, o);
    ev.dataTransfer.setData('text/html', o.join(''));
    ev.dataTransfer.setData('text/plain', o.join(''));
  }, true);
  document.addEventListener('dragover', function (ev) {
    if (!phpAncestor(ev.target)) return;
    ev.preventDefault();
    if (ev.dataTransfer) ev.dataTransfer.dropEffect = 'none';
  }, true);
  document.addEventListener('drop', function (ev) {
    if (!phpAncestor(ev.target)) return;
    ev.preventDefault();
    ev.stopPropagation();
  }, true);
  document.addEventListener('dragend', function () {
    var moved = wrappedElement(selectionRange());
    setControlSelection(moved && isPhp(moved) ? moved : null);
    phpTagsChanged();
    if (bridge) {
      bridge.behavior(docNumber, 'dragend', handle(moved), moved ? moved.id : '', 0, 0);
      bridge.mouse(docNumber, false);
    }
    reportState();
  }, true);
  document.addEventListener('keydown', function (ev) {
    if ((ev.key === 'Delete' || ev.key === 'Backspace') && controlSelection && controlSelection.parentNode
        && isPhp(controlSelection)) {
      deletePhp();
      ev.preventDefault();
      return;
    }
    if ((ev.key === 'Delete' || ev.key === 'Backspace') && controlSelection && controlSelection.parentNode) {
      controlSelection.parentNode.removeChild(controlSelection);
      controlSelection = null;
      ev.preventDefault();
    }
  }, true);
  // Links and forms do not navigate while the page is designed.
  document.addEventListener('click', function (ev) { if (!aids.browse) ev.preventDefault(); }, true);
  document.addEventListener('submit', function (ev) { ev.preventDefault(); }, true);

  // The page as it was loaded, written before any edit: what the IDE
  // compares the edited page with.
  var original = source();
  ignoreMutations++;
  try { markPHP(); } finally { ignoreMutations--; }
  applyAids();
  phpTagsChanged();
  // A page being designed takes the caret at the start of its body, as an
  // opened text does: the formatting commands work before the first click.
  if (!aids.browse && document.body && !selectionRange())
    window.getSelection().collapse(document.body, 0);
  observer.observe(document, { childList: true, subtree: true, attributes: true, characterData: true });
  if (window.qt && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.designer;
      bridge.ready(docNumber);
      reportState();
    });
  }
})();
