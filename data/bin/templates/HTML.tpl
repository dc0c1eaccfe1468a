object TTemplatePopup
  Templates = <
    item
      Name = 'a'
      Description = 'link'
      Code.Strings = (
        '<a href="|"></a>')
    end
    item
      Name = 'div'
      Description = 'division'
      Code.Strings = (
        '<div>|</div>')
    end
    item
      Name = 'form'
      Description = 'form'
      Code.Strings = (
        '<form action="|" method="post">'
        '</form>')
    end
    item
      Name = 'html'
      Description = 'HTML document'
      Code.Strings = (
        '<!DOCTYPE html>'
        '<html>'
        '<head>'
        '<meta charset="utf-8">'
        '<title>|</title>'
        '</head>'
        '<body>'
        '</body>'
        '</html>')
    end
    item
      Name = 'img'
      Description = 'image'
      Code.Strings = (
        '<img src="|" alt="">')
    end
    item
      Name = 'input'
      Description = 'input field'
      Code.Strings = (
        '<input type="text" name="|" value="">')
    end
    item
      Name = 'table'
      Description = 'table'
      Code.Strings = (
        '<table>'
        '  <tr>'
        '    <td>|</td>'
        '  </tr>'
        '</table>')
    end
    item
      Name = 'ul'
      Description = 'list'
      Code.Strings = (
        '<ul>'
        '  <li>|</li>'
        '</ul>')
    end>
end
