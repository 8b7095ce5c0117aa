// The interactive include-graph report. Everything it shows comes from the
// JSON in #graph-data; names are only ever set as text or attribute values,
// never parsed as markup.
'use strict';

(function () {
  const SELECTED = 1;
  const DEPENDENCY = 2;
  const DEPENDENT = 4;
  // Of a column of the picture, at most this many nodes are drawn.
  const PICTURE_COLUMN_LIMIT = 40;
  // Levels with together no more nodes than this are open from the start.
  const OPEN_LEVELS_LIMIT = 400;
  const ARROW = ' \u2192 ';
  // How far the arc of an include that does not go rightwards bulges out.
  const BACK_ARC = 40;

  function readData() {
    const element = document.getElementById('graph-data');
    const text = element ? element.textContent.trim() : '';
    return text ? JSON.parse(text) : {};
  }

  function arrayOf(value) {
    return Array.isArray(value) ? value : [];
  }

  function directoryOf(name) {
    const slash = name.lastIndexOf('/');
    return slash < 0 ? '' : name.slice(0, slash);
  }

  function baseNameOf(name) {
    return name.slice(name.lastIndexOf('/') + 1);
  }

  // The nodes (in the order of the data, which is sorted) and the include
  // edges as lists of ids both ways.
  class Graph {
    constructor(source) {
      this.names = [];
      this.nodes = [];
      this.ids = new Map();
      for (const node of arrayOf(source.nodes)) {
        if (node && typeof node.name === 'string') this.add(node.name, node);
      }
      const edges = [];
      for (const edge of arrayOf(source.edges)) {
        if (!edge || typeof edge.from !== 'string' || typeof edge.to !== 'string') continue;
        edges.push({
          from: this.add(edge.from, {}),
          to: this.add(edge.to, {}),
          file: typeof edge.file === 'string' ? edge.file : null,
          line: edge.line,
          conditional: edge.conditional === true,
        });
      }
      const count = this.names.length;
      this.outgoing = Array.from({length: count}, () => []);
      this.incoming = Array.from({length: count}, () => []);
      for (const edge of edges) {
        this.outgoing[edge.from].push(edge);
        this.incoming[edge.to].push(edge);
      }
      this.successors = this.outgoing.map((list) => distinctSorted(list.map((edge) => edge.to)));
      this.predecessors = this.incoming.map((list) => distinctSorted(list.map((edge) => edge.from)));
      this.inCycle = new Uint8Array(count);
      for (const cycle of arrayOf(source.cycles)) {
        for (const name of arrayOf(cycle && cycle.nodes)) {
          if (this.ids.has(name)) this.inCycle[this.ids.get(name)] = 1;
        }
      }
    }

    add(name, node) {
      let id = this.ids.get(name);
      if (id === undefined) {
        id = this.names.length;
        this.ids.set(name, id);
        this.names.push(name);
        this.nodes.push(node);
      }
      return id;
    }

    get size() {
      return this.names.length;
    }

    kindOf(id) {
      const kind = this.nodes[id].kind;
      return typeof kind === 'string' ? kind : '';
    }
  }

  function distinctSorted(ids) {
    return Array.from(new Set(ids)).sort((a, b) => a - b);
  }

  // Every node reachable from `start` over `next` (the start itself only
  // when a cycle leads back to it), with its distance: -1 for unreached.
  function reach(graph, start, next) {
    const distance = new Int32Array(graph.size).fill(-1);
    const queue = [start];
    let startReached = false;
    distance[start] = 0;
    for (let at = 0; at < queue.length; ++at) {
      const from = queue[at];
      for (const to of next[from]) {
        if (to === start) {
          startReached = true;
        } else if (distance[to] < 0) {
          distance[to] = distance[from] + 1;
          queue.push(to);
        }
      }
    }
    distance[start] = startReached ? 0 : -1;
    const reached = queue.slice(1);
    if (startReached) reached.push(start);
    reached.sort((a, b) => a - b);
    return {distance: distance, reached: reached, startReached: startReached};
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // The view: every element that shows a node is made by nodeElement, which
  // gives it data-node and the node's current data-state.
  class Report {
    constructor(data) {
      this.data = data;
      this.graph = new Graph(data.graph || {});
      this.state = new Uint8Array(this.graph.size);
      this.selected = -1;
      this.listItems = [];
      this.lowerNames = this.graph.names.map((name) => name.toLowerCase());
    }

    stateText(id) {
      const bits = this.state[id];
      const words = [];
      if (bits & SELECTED) words.push('selected');
      if (bits & DEPENDENCY) words.push('dependency');
      if (bits & DEPENDENT) words.push('dependent');
      return words.join(' ');
    }

    applyState(shown) {
      const bits = this.state[shown.nodeId];
      if (shown.shownState === bits) return;
      shown.shownState = bits;
      if (bits) {
        shown.setAttribute('data-state', this.stateText(shown.nodeId));
      } else {
        shown.removeAttribute('data-state');
      }
    }

    mark(shown, id) {
      shown.setAttribute('data-node', this.graph.names[id]);
      shown.nodeId = id;
      shown.shownState = 0;
      this.applyState(shown);
      return shown;
    }

    nodeElement(tag, id, text) {
      const kind = this.graph.kindOf(id);
      let className = tag === 'li' ? '' : 'name';
      if (kind) className += ' kind-' + kind;
      if (this.graph.inCycle[id]) className += ' in-cycle';
      const made = element(tag, className.trim(), text === undefined ? this.graph.names[id] : text);
      return this.mark(made, id);
    }

    nodeItem(id) {
      const item = element('li');
      item.append(this.nodeElement('span', id));
      return item;
    }

    // A name as the data gives it: a node's element when it is one, else text.
    nameOrText(name) {
      const id = typeof name === 'string' ? this.graph.ids.get(name) : undefined;
      return id === undefined ? element('span', 'name', String(name)) : this.nodeElement('span', id);
    }

    render() {
      this.renderOrigin();
      this.renderSummary();
      this.renderNodeList();
      this.renderCycles();
      this.renderLevels();
      this.renderRecords(document.getElementById('violations'), this.data.graph && this.data.graph.violations,
          'No rule is broken.');
      this.renderProblems();
      this.listen();
    }

    renderOrigin() {
      const graph = this.data.graph || {};
      const parts = [];
      if (typeof graph.root === 'string') parts.push(graph.root);
      if (typeof graph.directory === 'string') parts.push(graph.directory);
      if (typeof graph.granularity === 'string') parts.push('granularity: ' + graph.granularity);
      document.getElementById('origin').textContent = parts.join(' \u00b7 ');
    }

    renderSummary() {
      const labels = {
        nodes: 'Nodes',
        edges: 'Edges',
        external: 'External names',
        cycles: 'Cycles',
        levels: 'Levels',
        violations: 'Rule violations',
        missing: 'Missing includes',
        unresolved: 'Unresolved includes',
      };
      const summary = this.data.summary || {};
      const known = Object.keys(labels).filter((key) => key in summary);
      const list = document.getElementById('summary');
      for (const key of known.concat(Object.keys(summary).filter((key) => !(key in labels)))) {
        const item = element('div');
        item.id = 'summary-' + key;
        item.append(element('dt', '', labels[key] || key), element('dd', '', String(summary[key])));
        list.append(item);
      }
    }

    renderNodeList() {
      const list = document.getElementById('nodes');
      const fragment = document.createDocumentFragment();
      for (let id = 0; id < this.graph.size; ++id) {
        const item = this.nodeElement('li', id);
        item.tabIndex = 0;
        item.title = this.graph.names[id];
        this.listItems.push(item);
        fragment.append(item);
      }
      list.append(fragment);
      this.filter('');
    }

    filter(query) {
      const lowered = query.trim().toLowerCase();
      let shown = 0;
      for (let id = 0; id < this.listItems.length; ++id) {
        const match = lowered === '' || this.lowerNames[id].includes(lowered);
        if (match) ++shown;
        if (this.listItems[id].hidden === match) this.listItems[id].hidden = !match;
      }
      document.getElementById('search-count').textContent =
          lowered === '' ? this.graph.size + ' nodes' : shown + ' of ' + this.graph.size + ' nodes';
    }

    firstShownInList() {
      const item = this.listItems.find((candidate) => !candidate.hidden);
      return item ? item.nodeId : -1;
    }

    renderCycles() {
      const list = document.getElementById('cycles');
      const cycles = arrayOf(this.data.graph && this.data.graph.cycles);
      if (cycles.length === 0) list.append(element('li', 'note', 'No cycle.'));
      for (const cycle of cycles) {
        const item = element('li', 'cycle');
        const members = arrayOf(cycle && cycle.nodes);
        item.append(element('span', 'note', members.length + (members.length === 1 ? ' node: ' : ' nodes: ')));
        this.appendNames(item, members, ' ', 'members');
        const chain = element('span', 'chain shortest-cycle');
        chain.append(element('span', 'note', 'shortest cycle: '));
        this.appendNames(chain, arrayOf(cycle && cycle.shortestCycle), ARROW);
        item.append(chain);
        list.append(item);
      }
    }

    appendNames(parent, names, separator, className) {
      const holder = className ? element('span', className) : parent;
      names.forEach((name, index) => {
        if (index > 0) holder.append(separator);
        holder.append(this.nameOrText(name));
      });
      if (holder !== parent) parent.append(holder);
    }

    renderLevels() {
      const byLevel = new Map();
      for (let id = 0; id < this.graph.size; ++id) {
        const level = this.graph.nodes[id].level;
        const key = Number.isInteger(level) ? level : null;
        if (!byLevel.has(key)) byLevel.set(key, []);
        byLevel.get(key).push(id);
      }
      const keys = Array.from(byLevel.keys()).sort((a, b) => (a === null) - (b === null) || a - b);
      const holder = document.getElementById('levels');
      const openAll = this.graph.size <= OPEN_LEVELS_LIMIT;
      for (const key of keys) {
        const ids = byLevel.get(key);
        const details = element('details', 'level');
        details.dataset.level = key === null ? '' : String(key);
        const title = key === null ? 'No level' : 'Level ' + key;
        details.append(element('summary', '', title + ' (' + ids.length + ')'));
        // A level's list is made when it is first opened: 10,000 names
        // nobody looks at would only slow the page down.
        const fill = () => {
          if (details.querySelector('ul')) return;
          const list = element('ul');
          for (const id of ids) list.append(this.nodeItem(id));
          details.append(list);
        };
        details.addEventListener('toggle', () => {
          if (details.open) fill();
        });
        if (openAll) {
          details.open = true;
          fill();
        }
        holder.append(details);
      }
    }

    renderProblems() {
      const graph = this.data.graph || {};
      this.renderRecords(document.getElementById('missing'), graph.missing, 'Nothing is missing.');
      this.renderRecords(document.getElementById('unresolved'), graph.unresolved, 'No include is unresolved.');
    }

    // Records of any of the shapes the data uses: a list of objects (with
    // file and line where they have them) or of names, or an object that maps
    // a name to names.
    renderRecords(list, records, emptyText) {
      let entries = [];
      if (Array.isArray(records)) {
        entries = records.map((record) => [null, record]);
      } else if (records && typeof records === 'object') {
        entries = Object.keys(records).map((key) => [key, records[key]]);
      }
      if (entries.length === 0) list.append(element('li', 'note', emptyText));
      for (const [key, record] of entries) {
        const item = element('li');
        if (key !== null) item.append(this.nameOrText(key), ': ');
        this.appendRecord(item, record);
        list.append(item);
      }
    }

    appendRecord(parent, record) {
      if (Array.isArray(record)) {
        const chain = element('span', 'chain');
        record.forEach((step, index) => {
          if (index > 0 && typeof step === 'string') chain.append(ARROW);
          if (index > 0 && typeof step !== 'string') chain.append(element('br'));
          this.appendRecord(chain, step);
        });
        parent.append(chain);
      } else if (record && typeof record === 'object') {
        if (typeof record.file === 'string') {
          parent.append(element('span', 'location', locationOf(record.file, record.line) + ': '));
        }
        const rest = Object.keys(record).filter((key) => key !== 'file' && key !== 'line');
        rest.forEach((key, index) => {
          if (index > 0) parent.append(' ');
          const value = record[key];
          if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') {
            parent.append(element('span', 'note', key + ' '));
            parent.append(typeof value === 'string' ? this.nameOrText(value) : String(value));
          } else {
            parent.append(element('span', 'note', key + ': '));
            this.appendRecord(parent, value);
          }
        });
      } else if (record !== undefined && record !== null) {
        parent.append(typeof record === 'string' ? this.nameOrText(record) : String(record));
      }
    }

    listen() {
      document.addEventListener('click', (event) => {
        const target = event.target instanceof Element ? event.target.closest('[data-node]') : null;
        if (target && target.nodeId !== undefined) this.select(target.nodeId);
      });
      document.addEventListener('keydown', (event) => {
        const target = event.target;
        if (event.key === 'Enter' && target instanceof Element && target.nodeId !== undefined) {
          this.select(target.nodeId);
        }
      });
      const search = document.getElementById('search');
      search.addEventListener('input', () => this.filter(search.value));
      search.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') return;
        const id = this.firstShownInList();
        if (id >= 0) this.select(id);
      });
      document.getElementById('depth').addEventListener('change', () => {
        if (this.selected >= 0) this.renderPicture();
      });
    }

    select(id) {
      const graph = this.graph;
      this.selected = id;
      this.dependencies = reach(graph, id, graph.successors);
      this.dependents = reach(graph, id, graph.predecessors);
      this.state.fill(0);
      for (const reached of this.dependencies.reached) this.state[reached] |= DEPENDENCY;
      for (const reached of this.dependents.reached) this.state[reached] |= DEPENDENT;
      this.state[id] |= SELECTED;
      this.renderSelection();
      this.renderPicture();
      for (const shown of document.querySelectorAll('[data-node]')) this.applyState(shown);
    }

    renderSelection() {
      const graph = this.graph;
      const id = this.selected;
      const node = graph.nodes[id];
      const holder = document.getElementById('selection');
      holder.replaceChildren();
      const heading = element('h3');
      heading.append(this.nodeElement('span', id));
      holder.append(heading);
      const facts = [];
      if (graph.kindOf(id)) facts.push(graph.kindOf(id));
      if (Number.isInteger(node.level)) facts.push('level ' + node.level);
      if (graph.inCycle[id]) facts.push('in a cycle');
      facts.push(graph.successors[id].length + ' direct includes', graph.predecessors[id].length + ' included by');
      holder.append(element('p', 'facts', facts.join(' \u00b7 ')));
      const files = arrayOf(node.files);
      if (files.length > 0) holder.append(element('p', 'facts location', 'files: ' + files.join(', ')));

      const lists = element('div', 'lists');
      lists.append(
          this.edgeList('selection-includes', 'Includes directly', graph.outgoing[id], (edge) => edge.to),
          this.nameList('selection-dependencies', 'Includes, directly or not', this.dependencies.reached),
          this.edgeList('selection-included-by', 'Included directly by', graph.incoming[id], (edge) => edge.from),
          this.nameList('selection-dependents', 'Included by, directly or not', this.dependents.reached));
      holder.append(lists);
    }

    edgeList(listId, title, edges, otherEnd) {
      const ordered = edges.slice().sort((a, b) => otherEnd(a) - otherEnd(b) ||
          String(a.file).localeCompare(String(b.file)) || (a.line || 0) - (b.line || 0));
      const list = element('ul');
      list.id = listId;
      for (const edge of ordered) {
        const item = element('li');
        item.append(this.nodeElement('span', otherEnd(edge)));
        if (edge.file !== null) {
          item.append(' ', element('span', 'location', locationOf(edge.file, edge.line)));
        }
        if (edge.conditional) item.append(' ', element('span', 'note', '(conditional)'));
        list.append(item);
      }
      return this.listBox(title, ordered.length, list);
    }

    nameList(listId, title, ids) {
      const list = element('ul');
      list.id = listId;
      for (const id of ids) list.append(this.nodeItem(id));
      return this.listBox(title, ids.length, list);
    }

    listBox(title, count, list) {
      const box = element('details');
      box.open = true;
      box.append(element('summary', '', title + ' (' + count + ')'), list);
      return box;
    }

    // The picture: the selected node in the middle, what includes it to the
    // left and what it includes to the right, one column per include step
    // up to the chosen depth, each column grouped by directory. Only these
    // nodes are laid out, whatever the size of the graph.
    renderPicture() {
      const depth = Number(document.getElementById('depth').value) || 1;
      document.getElementById('picture-controls').hidden = false;
      const columns = this.pictureColumns(depth);
      const layout = layoutColumns(columns, (id) => this.graph.names[id], (id) => this.groupOf(id));
      document.getElementById('picture').replaceChildren(this.drawPicture(layout));
    }

    pictureColumns(depth) {
      const columns = new Map([[0, [this.selected]]]);
      const place = (id, column) => {
        if (!columns.has(column)) columns.set(column, []);
        columns.get(column).push(id);
      };
      for (let id = 0; id < this.graph.size; ++id) {
        if (id === this.selected) continue;
        const forward = this.dependencies.distance[id];
        const backward = this.dependents.distance[id];
        if (forward > 0 && forward <= depth) {
          place(id, forward);
        } else if (backward > 0 && backward <= depth) {
          place(id, -backward);
        }
      }
      return Array.from(columns.keys()).sort((a, b) => a - b).map((key) => columns.get(key));
    }

    groupOf(id) {
      if (this.graph.kindOf(id) === 'external') return '(external)';
      const directory = directoryOf(this.graph.names[id]);
      return directory ? directory + '/' : '(top level)';
    }

    drawPicture(layout) {
      const svgNs = 'http://www.w3.org/2000/svg';
      const make = (tag, attributes) => {
        const made = document.createElementNS(svgNs, tag);
        for (const key of Object.keys(attributes)) made.setAttribute(key, attributes[key]);
        return made;
      };
      const svg = make('svg', {width: layout.width, height: layout.height, role: 'img'});
      svg.append(make('title', {}));
      svg.firstChild.textContent = 'The neighbourhood of ' + this.graph.names[this.selected];
      const defs = make('defs', {});
      const marker = make('marker', {id: 'arrow', viewBox: '0 0 8 8', refX: 8, refY: 4, markerWidth: 7,
        markerHeight: 7, orient: 'auto-start-reverse'});
      marker.append(make('path', {'d': 'M0,0 L8,4 L0,8 z', 'fill': '#8a939c'}));
      defs.append(marker);
      svg.append(defs);
      for (const group of layout.groups) {
        svg.append(make('rect', {class: 'group', x: group.x, y: group.y, width: group.width, height: group.height,
          rx: 4}));
        const label = make('text', {'class': 'group-label', 'x': group.x + 4, 'y': group.y + 12});
        label.textContent = shorten(group.name, 34);
        svg.append(label);
      }
      for (const [from, box] of layout.boxes) {
        for (const to of this.graph.successors[from]) {
          const target = layout.boxes.get(to);
          if (target) svg.append(make('path', edgePath(box, target)));
        }
      }
      for (const [id, box] of layout.boxes) {
        const shown = this.mark(make('g', {transform: 'translate(' + box.x + ',' + box.y + ')'}), id);
        const title = make('title', {});
        title.textContent = this.graph.names[id];
        const text = make('text', {x: 5, y: box.height - 6});
        text.textContent = shorten(baseNameOf(this.graph.names[id]) || this.graph.names[id], 30);
        shown.append(title, make('rect', {width: box.width, height: box.height, rx: 3}), text);
        svg.append(shown);
      }
      for (const more of layout.more) {
        const note = make('text', {'class': 'more', 'x': more.x, 'y': more.y});
        note.textContent = '+' + more.count + ' more (see the lists)';
        svg.append(note);
      }
      return svg;
    }
  }

  function locationOf(file, line) {
    return Number.isInteger(line) ? file + ':' + line : file;
  }

  function shorten(text, length) {
    return text.length <= length ? text : text.slice(0, length - 1) + '\u2026';
  }

  // A simple layered layout: columns side by side, in each the nodes sorted
  // by group (directory) then name and stacked, each group in a box.
  function layoutColumns(columns, nameOf, groupOf) {
    const NODE_WIDTH = 200;
    const NODE_HEIGHT = 20;
    const NODE_GAP = 4;
    const GROUP_HEADER = 16;
    const GROUP_GAP = 10;
    const COLUMN_GAP = 90;
    const MARGIN = 10;
    const boxes = new Map();
    const groups = [];
    const more = [];
    let height = 0;
    columns.forEach((ids, index) => {
      const x = MARGIN + index * (NODE_WIDTH + 2 * 6 + COLUMN_GAP);
      const ordered = ids.slice().sort((a, b) => compareText(groupOf(a), groupOf(b)) || compareText(nameOf(a),
          nameOf(b)));
      const drawn = ordered.slice(0, PICTURE_COLUMN_LIMIT);
      let y = MARGIN;
      let group = null;
      for (const id of drawn) {
        if (group === null || group.name !== groupOf(id)) {
          if (group !== null) y += GROUP_GAP;
          group = {name: groupOf(id), x: x, y: y, width: NODE_WIDTH + 12, height: GROUP_HEADER};
          groups.push(group);
          y += GROUP_HEADER;
        }
        boxes.set(id, {x: x + 6, y: y, width: NODE_WIDTH, height: NODE_HEIGHT});
        y += NODE_HEIGHT + NODE_GAP;
        group.height = y - group.y;
      }
      if (ordered.length > drawn.length) {
        y += 14;
        more.push({x: x + 6, y: y, count: ordered.length - drawn.length});
      }
      height = Math.max(height, y + MARGIN);
    });
    // Room on the right for the arcs of includes within the last column.
    const width = MARGIN * 2 + columns.length * (NODE_WIDTH + 12 + COLUMN_GAP) - COLUMN_GAP + BACK_ARC;
    return {boxes: boxes, groups: groups, more: more, width: width, height: height};
  }

  function compareText(a, b) {
    return a < b ? -1 : a > b ? 1 : 0;
  }

  // An include left to right as a curve; one that goes back (a cycle) or
  // stays in its column as a dashed arc on the right.
  function edgePath(from, to) {
    const fromY = from.y + from.height / 2;
    const toY = to.y + to.height / 2;
    if (to.x > from.x) {
      const startX = from.x + from.width;
      const middle = (startX + to.x) / 2;
      return {'class': 'edge', 'marker-end': 'url(#arrow)',
        'd': 'M' + startX + ',' + fromY + ' C' + middle + ',' + fromY + ' ' + middle + ',' + toY + ' ' + to.x + ',' +
            toY};
    }
    const startX = from.x + from.width;
    const endX = to.x + to.width;
    const bend = Math.max(startX, endX) + BACK_ARC;
    return {'class': 'edge back', 'marker-end': 'url(#arrow)',
      'd': 'M' + startX + ',' + fromY + ' C' + bend + ',' + fromY + ' ' + bend + ',' + toY + ' ' + endX + ',' + toY};
  }

  const report = new Report(readData());
  report.render();
  // Tests and users' scripts can ask for a node by name.
  window.includeGraphReport = {
    select: (name) => {
      const id = report.graph.ids.get(name);
      if (id !== undefined) report.select(id);
      return id !== undefined;
    },
  };
  document.documentElement.dataset.ready = 'true';
})();
